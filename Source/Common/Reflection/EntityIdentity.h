// What the code below the entities needs to know of them: which objects are
// entities, their identifiers, the running world's entity of an identifier
// and where an entity stands, which of their properties take part in the
// desynchronisation hash, the prototype an entity was made from, a blank
// entity for a missing one, and the squad class.
//
// Entities live above the object model, so they make themselves known here
// through one narrow interface that the entity code installs at start-up.
// Until one is installed no object counts as an entity: pointers then add
// nothing to the hash and write nothing in the dumps.
#pragma once

#include "Common/Math/Vector.h"

#include <cstdint>

class CString;
class cClass;
class cNamedObject;
class cObject;

class cEntityIdentity
{
public:
    virtual ~cEntityIdentity() = default;

    // Whether the object is an entity (of the entity class or derived from it).
    virtual bool IsEntity(const cObject* object) const = 0;
    // The entity's identifier, given at construction from a running counter.
    virtual uint32_t GetIdentifier(const cObject* entity) const = 0;
    // The running world's entity of that identifier; null once it has left
    // the world (the base knows of none). Code that must not hold on to an
    // entity that may be removed keeps its identifier and asks here.
    virtual cNamedObject* FindEntityById(uint32_t identifier) const;
    // The entity's current position; the origin for an object that is no
    // entity (as in the base).
    virtual tVec3<float> GetEntityPosition(const cObject* entity) const;
    // Whether the property takes part in the entity's desynchronisation hash.
    virtual bool IsSyncChecked(const cObject* entity, const CString& propertyName) const = 0;
    // The name of the prototype the entity was made from; false for an
    // entity that is a prototype itself (the base knows of none).
    virtual bool GetPrototypeName(const cObject* entity, CString& name) const;
    // A new entity of the base entity class, re-initialised; the caller owns
    // it. Null where the entity classes are not known.
    virtual cNamedObject* MakeBlankEntity() const;
    // Hands the blank entity a clone was made from to that clone, which keeps
    // it as its prototype for as long as it lives; the base releases it.
    virtual void AdoptBlankPrototype(cObject* clone, cNamedObject* blank) const;
    // The metaclass of squads, whose prototypes the squad lists offer; null
    // where the entity classes are not known.
    virtual cClass* GetSquadClass() const;
};

// Installs the entity interface (not owned; null removes it) and returns the previous one.
const cEntityIdentity* SetEntityIdentity(const cEntityIdentity* identity);
const cEntityIdentity* GetEntityIdentity();

// True when an entity interface is installed and the object is an entity.
bool IsEntityObject(const cObject* object);
