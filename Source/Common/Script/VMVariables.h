// A script machine's variables: named objects, each flagged kept, temporary
// or owned, and one return value.
//
// The owner of a machine stores itself ("ThisUnit", "ThisSquad",
// "ThisWorld") as kept; "IntToVar" stores a new integer constant as kept
// and owned, or temporary and owned; script calls leave their results the
// same way. Temporaries live until the end of the machine's pass (or of a
// run by name), so an event sees what the events before it in the same pass
// left. An owned object is deleted when its variable is replaced or removed
// and when the machine is deleted.
#pragma once

#include "Common/Reflection/NamedObject.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>

// Variable flags.
enum : int32_t
{
    kVarKept = 1,
    kVarTemporary = 2,
    kVarOwned = 4,
};

struct cVMVar
{
    cObject* object; // owned when flags have kVarOwned
    int32_t flags;
};

// Variables by exact name. A variable leaving the map takes its owned object with it.
class cVMVariables : public tHashMap<cVMVar*, CString, kDefaultHashBuckets>
{
public:
    cVMVariables() = default;
    // Removes every variable, then deletes the return value.
    ~cVMVariables() override;

    void ReleaseValue(cVMVar* variable) override;

    cObject* GetReturnValue() const { return m_ReturnValue; }
    // Keeps the object (owned from now on), deleting the one held before
    // unless it is the same.
    void SetReturnValue(cObject* object);

private:
    cObject* m_ReturnValue = nullptr;
};

// A name in the class registry for the variables the editor lists; the
// machine keeps none.
class cESVariable : public cNamedObject
{
    DECLARE_CLASS(cESVariable, cNamedObject);

public:
    static void DeclareClass(cClass1& c);
};
