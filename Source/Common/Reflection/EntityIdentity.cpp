// The installed entity interface.
#include "Common/Reflection/EntityIdentity.h"

#include "Common/Reflection/NamedObject.h"

namespace
{
const cEntityIdentity* g_EntityIdentity = nullptr;
} // namespace

cNamedObject* cEntityIdentity::FindEntityById(uint32_t) const { return nullptr; }

tVec3<float> cEntityIdentity::GetEntityPosition(const cObject*) const { return {}; }

bool cEntityIdentity::GetPrototypeName(const cObject*, CString&) const { return false; }

cNamedObject* cEntityIdentity::MakeBlankEntity() const { return nullptr; }

// Ends the caller's hold on the blank and leaves the clone untouched; the pointer is used
// untested, so it must not be null.
void cEntityIdentity::AdoptBlankPrototype(cObject*, cNamedObject* blank) const { blank->Release(); }

cClass* cEntityIdentity::GetSquadClass() const { return nullptr; }

const cEntityIdentity* SetEntityIdentity(const cEntityIdentity* identity)
{
    const cEntityIdentity* previous = g_EntityIdentity;
    // Only the pointer is kept, so the object has to outlive its installation.
    g_EntityIdentity = identity;
    return previous;
}

const cEntityIdentity* GetEntityIdentity() { return g_EntityIdentity; }

bool IsEntityObject(const cObject* object)
{
    // Tested left to right, so IsEntity is reached only with a non-null object and an installed
    // interface.
    return object && g_EntityIdentity && g_EntityIdentity->IsEntity(object);
}
