// cObject: the root of every reflected class, and the one-line declaration
// that makes a class reflected.
//
// A reflected class names itself and its base in one line of its body, and
// its .cpp file gives the class's metaclass (Class.h) in one more:
//
//     // Tank.h
//     class cTank : public cVehicle
//     {
//         DECLARE_CLASS(cTank, cVehicle);
//
//     public:
//         virtual float GetArmour() const;
//         virtual void SetArmour(float armour);
//         // Declares the properties; leave it out when there are none.
//         static void DeclareClass(cClass1& c);
//         ...
//     };
//
//     // Tank.cpp
//     IMPLEMENT_CLASS(cTank);
//
//     void cTank::DeclareClass(cClass1& c)
//     {
//         c.SetAttribute(kAttrDisplayName, new cNameAttribute("Tank"));   // class attributes
//         c.AddProperty("Armour", &cTank::GetArmour, &cTank::SetArmour)    // properties, in order,
//             .SetAttribute(kAttrStorage, new cTypeAttribute(3));          // with their attributes
//         c.AddProperty("Turret", &cTank::GetTurret, &cTank::SetTurret);   // a pointer to a reflected class
//         c.AddProperty("Crew", &cTank::GetCrewCount, &cTank::GetCrewMember, // an object array
//                       &cTank::InsertCrewMember, &cTank::RemoveCrewMember, &cTank::SwapCrewMembers);
//         c.AddProperty("Smoke", &cTank::GetSmokeKeys);                     // a keyed value
//     }
//
// The type code follows from what the getter returns (Property.h lists them).
//
// That is all: cTank can then be created by name (cClass::FindClass("cTank")
// ->CreateObject()), tested by kind (object->IsA<cTank>(), ObjectCast<cTank>),
// its metaclass knows its base, its ancestor ids and its properties, and the
// start-up pass registers it before any file is read.
//
// A class that cannot be default-constructed, is abstract, or declares that
// it is not made by name (IsCreatedByName, Class.h) still gets a metaclass;
// creating it by name throws "<name> cannot be created indirectly.".
#pragma once

#include "Common/Reflection/Root.h"

#include <cstdint>

class CString;
class cClass;
class cObject;
class cIASection;
template <class X>
class tClass;

// Makes the enclosing class X, derived from Base, a reflected class. Use it
// first in the class body; it leaves the access at private.
#define DECLARE_CLASS(X, Base)                                                                                         \
public:                                                                                                                \
    using tSuper = Base;                                                                                               \
    using cClass1 = tClass<X>;                                                                                         \
    friend class tClass<X>;                                                                                            \
    /* The metaclass of X, created on the first call. */                                                               \
    static cClass* GetStaticClass();                                                                                   \
    static const char* GetStaticClassName();                                                                           \
    cClass* GetClass() const override;                                                                                 \
                                                                                                                       \
private:                                                                                                               \
    static cClass* s_Class

class cObjectSerializerBase;

// What cObject::Serialize receives from the object serializer.
struct cSerializeContext
{
    cObjectSerializerBase* serializer = nullptr; // borrowed
    cIASection* section = nullptr;           // the section being written or read, borrowed
    bool writing = false;                    // true while saving
};

// The operations of the object serializer that cObject::Serialize calls.
// The object serializer derives from this and implements them,
// which keeps the serializer out of every reflected class's includes.
class cObjectSerializerBase
{
public:
    virtual void WriteObject(cSerializeContext* context, cObject* object, const CString& name) = 0;
    virtual void WriteProperties(cSerializeContext* context, cObject* object) = 0;
    virtual void ReadObject(cSerializeContext* context, cObject* object, bool withSubsections) = 0;

protected:
    ~cObjectSerializerBase() = default;
};

class cObject : public cRoot
{
public:
    using tSuper = void;
    using cClass1 = tClass<cObject>;

    // Called on the objects a named collection has just loaded; an object
    // that must enter a collection or a parent once it is read does it here.
    virtual void OnLinked();

    // Hands the object to the context's serializer: its properties are
    // written when the context is writing, read (with subsections) otherwise.
    virtual void Serialize(cSerializeContext* context);

    // A new object of the same class holding copies of this one's property
    // values. `flags` (a 32-bit bit set) decides which object pointers are
    // shared rather than cloned (attribute 9).
    virtual cObject* Clone(const uint32_t* flags) const;

    // Copies every property value of this object into `target`, which is of
    // this object's class or derived from it.
    virtual void CopyTo(const uint32_t* flags, cObject* target) const;

    // The metaclass of the object's own class.
    virtual cClass* GetClass() const;

    static cClass* GetStaticClass();
    static const char* GetStaticClassName();

    // The kind test: is this object a T or derived from T?
    template <class T>
    bool IsA() const
    {
        return IsDerivedFrom(T::GetStaticClass());
    }
    bool IsDerivedFrom(const cClass* base) const;

private:
    static cClass* s_Class;
};

// The object as a T when it is one (or derived from one), else null.
template <class T>
T* ObjectCast(cObject* object)
{
    return object && object->IsA<T>() ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* ObjectCast(const cObject* object)
{
    return object && object->IsA<T>() ? static_cast<const T*>(object) : nullptr;
}
