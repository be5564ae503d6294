// cEffectEnum: the editor's list of the effects of one effect-server
// template, for the effect-name properties of entities and weapons. Its
// kinds take the template's name from the edited object: cEntityEffectEnum
// from an entity's effects companion, cWeaponEffectEnum (WeaponType.h) from
// a weapon type.
#pragma once

#include "Common/Reflection/EnumAttribute.h"

// "|" and each name followed by "|".
CString MakeBarListText(const tArray<CString>& names);

class cEffectEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    // "|" and then each effect's name followed by "|", in the template's
    // order; empty for an empty name or one no template has, which the
    // property editor offers as its empty list.
    virtual CString GetEffectNames(const CString& serverName) const;
};

// The effects of the template a cEntityEffects (or a subclass) names; the
// empty text for any other object.
class cEntityEffectEnum : public cEffectEnum
{
public:
    using cEffectEnum::GetText;
    CString GetText(const cObject* object) const override;
};
