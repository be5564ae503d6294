// cEffectEnum: the editor's list of the effects of one effect-server
// template, for the effect-name properties of entities and weapons (their
// kinds take the template's name from the edited object).
#pragma once

#include "Common/Reflection/EnumAttribute.h"

class cEffectEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    // "|" and then each effect's name followed by "|", in the template's
    // order; empty for an empty name or one no template has.
    virtual CString GetEffectNames(const CString& serverName) const;
};
