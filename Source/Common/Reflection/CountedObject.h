// cCountedObject: a reflected object that several owners hold at once, kept
// alive by a count of them. The parts an entity shares with its prototype
// (its companions, a unit's knowledge) are such objects: a clone made with
// copy flag 1 holds the prototype's very objects, so whichever of the two
// ends last deletes them.
#pragma once

#include "Common/Reflection/Object.h"

class cCountedObject : public cObject
{
    DECLARE_CLASS(cCountedObject, cObject);

public:
    // A new object holds one reference, its maker's.
    void AddReference() { ++m_References; }
    // The last reference deletes the object.
    void DropReference();
    // What a holder's setter does to the object it lets go: drops its reference.
    void Destruct() override { DropReference(); }

protected:
    cCountedObject() = default;

private:
    int m_References = 1;
};
