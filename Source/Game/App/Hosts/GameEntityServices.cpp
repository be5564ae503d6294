/*
 * Routes requests about prototypes and entities to the prototype collection, the registry world or
 * the current entity identity; the last two are fetched anew on each call and may be absent.
 */
#include "Game/App/Hosts/GameEntityServices.h"

#include "Common/Reflection/EntityIdentity.h"
#include "Game/App/Flow/RegistryWorld.h"
#include "Game/App/World/PrototypeCollection.h"

bool cGameEntityServices::GetPrototypeName(const cObject* object, CString& name) const
{
    const cEntityIdentity* identity = GetEntityIdentity();
    // The identity is dereferenced only once IsEntityObject has accepted the object, so that test
    // must stay first.
    return IsEntityObject(object) && identity->GetPrototypeName(object, name);
}

cNamedObject* cGameEntityServices::FindPrototype(const CString& name) const { return m_Prototypes.Find(name); }

cNamedObject* cGameEntityServices::FindEntity(const CString& name) const
{
    const cRegistryWorld* world = GetRegistryWorld();
    return world ? world->FindEntityByName(name) : nullptr;
}

cNamedObject* cGameEntityServices::MakeBlankEntity() const
{
    const cEntityIdentity* identity = GetEntityIdentity();
    return identity ? identity->MakeBlankEntity() : nullptr;
}

void cGameEntityServices::AdoptBlankPrototype(cObject* clone, cNamedObject* blank) const
{
    // Without an identity the base class handles the clone, whereas MakeBlankEntity then yields
    // null.
    if (const cEntityIdentity* identity = GetEntityIdentity())
        identity->AdoptBlankPrototype(clone, blank);
    else
        cEntityServices::AdoptBlankPrototype(clone, blank);
}

// Adds to the same collection that FindPrototype searches.
void cGameEntityServices::AddPrototype(cNamedObject* prototype) const { m_Prototypes.AddObject(prototype); }
