// cGameEntityServices: what the entity serializer and the entities ask of
// the game, answered from the game's prototype library, the running world
// (RegistryWorld.h) and the entity classes (cEntityIdentity). The game
// installs one once its prototype library exists and removes it with it.
#pragma once

#include "Common/Reflection/EntitySerializer.h"

class cPrototypeCollection;

class cGameEntityServices : public cEntityServices
{
public:
    explicit cGameEntityServices(cPrototypeCollection& prototypes) : m_Prototypes(prototypes) {}

    bool GetPrototypeName(const cObject* object, CString& name) const override;
    cNamedObject* FindPrototype(const CString& name) const override;
    cNamedObject* FindEntity(const CString& name) const override;
    cNamedObject* MakeBlankEntity() const override;
    void AdoptBlankPrototype(cObject* clone, cNamedObject* blank) const override;
    void AddPrototype(cNamedObject* prototype) const override;

private:
    cPrototypeCollection& m_Prototypes;
};
