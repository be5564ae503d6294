// cClass: the metaclass of a reflected class, and the class registry.
//
// Every reflected class X has one metaclass, X::cClass1 (tClass<X>), made on
// the first call of X::GetStaticClass and registered under X's name. It knows
// the class's id and its ancestors' ids (root first, its own last), the
// classes derived from it, its properties by name and in declaration order,
// and its class attributes by id; it creates instances by name.
//
// Object.h shows how a class is declared: DECLARE_CLASS in the class body,
// IMPLEMENT_CLASS in its .cpp, and an optional DeclareClass that lists the
// class attributes and properties.
//
// Class ids follow the order of creation (a base is always made before the
// classes derived from it, so its id is lower) and are valid for one run only.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/Property.h"
#include "Common/System/Array.h"
#include "Common/System/Exception.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <type_traits>

class cAttribute;

class cClass
{
public:
    // The id of a metaclass outside the class tree; no class has it as an ancestor.
    static constexpr int kNoClassId = -1;

    cClass(const cClass&) = delete;
    cClass& operator=(const cClass&) = delete;
    // Releases the class attributes and deletes the properties.
    virtual ~cClass();

    // The base class's metaclass; null for cObject.
    virtual cClass* GetBaseClass() const = 0;
    // Every property name, the bases' first (root first), each class's own in
    // declaration order; a name a class declares again keeps its first place.
    // Cached.
    virtual const tArray<CString>& GetPropertyNames();
    // The property of that name, declared here or in a base; null if none.
    virtual cProperty* FindProperty(const CString& name) const;
    virtual CString GetName() const = 0;
    // A new instance; throws cException ("<name> cannot be created
    // indirectly.") for a class that cannot be created by name.
    virtual cObject* CreateObject() const = 0;
    // A new instance for the object reader to fill from the program's own
    // files: as CreateObject, except that a class the factory does not make
    // by name (IsCreatedByName) is made here all the same.
    virtual cObject* CreateObjectToRead() const { return CreateObject(); }

    // The registry.
    static void Register(cClass* metaclass);
    // The metaclass of exactly that name (case counts); throws cClassNotFoundException.
    static cClass* FindClass(const CString& name);

    // Is `metaclass` the class `base` or derived from it?
    static bool IsDerivedFrom(const cClass* base, const cClass* metaclass);
    static bool IsSameClass(const cClass* a, const cClass* b);

    // Adds a property declared by this class; the metaclass owns it.
    void AddProperty(cProperty* property);

    // Replaces the class attribute of that id (releasing the old one) and
    // takes a reference on the new one.
    void SetAttribute(int id, cAttribute* attribute);
    // The class attribute of that id, inherited ones included; null if none.
    cAttribute* GetAttribute(int id) const;
    // Adds the base's class attributes, one reference each.
    void InheritAttributes(const tHashMap<cAttribute*, int>& attributes);

    int GetId() const { return m_Id; }
    const tArray<int>& GetAncestorIds() const { return m_AncestorIds; }
    // Every class derived directly from this one; like the registry, it
    // holds every class linked in, also before the start-up pass.
    const tArray<cClass*>& GetDerivedClasses() const;
    const tHashMap<cAttribute*, int>& GetAttributes() const { return m_Attributes; }
    void AddDerivedClass(cClass* derived) { m_DerivedClasses.Add(derived); }

    // The next class id (the counter starts at 0).
    static int NewClassId();

protected:
    // Inherits from `base` (null for cObject): its attributes, its ancestor
    // ids, then takes a new id and enters itself among the base's derived
    // classes.
    explicit cClass(cClass* base);
    // A metaclass outside the class tree (the multi-object proxy's): no
    // class id, no ancestor ids, no attributes, never registered.
    struct cDetached
    {
    };
    explicit cClass(cDetached);

    // Deletes the class's own properties (the proxy rebuilds its own).
    void DeleteOwnProperties();
    // Throws the cException of a class that cannot be made: "<name> cannot
    // be created indirectly.".
    [[noreturn]] void RefuseCreation() const;

    cProperty* FindOwnProperty(const CString& name) const { return m_Properties.Find(name); }

private:
    int m_Id = kNoClassId;
    tArray<int> m_AncestorIds;
    tArray<cClass*> m_DerivedClasses;
    tHashMap<cProperty*, CString> m_Properties; // owned
    tArray<CString> m_OwnPropertyNames;
    tArray<CString> m_AllPropertyNames; // cache of GetPropertyNames
    bool m_NamesCached = false;
    tHashMap<cAttribute*, int> m_Attributes; // one reference each
};

// The registry of metaclasses by class name, made on first use; it owns the
// metaclasses and is freed by the exit clean-up list.
tHashMap<cClass*, CString>* GetClassRegistry();
void FreeClassRegistry();

// Whether the factory may make an X by name. A class that can be
// default-constructed but must not be (a record only ever made by the
// program, or read into an existing one) declares
// `static constexpr bool kCreatedByName = false;`.
template <class X>
constexpr bool IsCreatedByName()
{
    if constexpr (requires { X::kCreatedByName; })
        return X::kCreatedByName;
    else
        return true;
}

// X::cClass1, the metaclass of a reflected class X.
template <class X>
class tClass : public cClass
{
public:
    using tBase = typename X::tSuper;

    // The base's metaclass is made first, so the base's id is lower; then X
    // declares its class attributes and properties, if it has any.
    tClass() : cClass(BaseMetaclass())
    {
        if constexpr (requires(tClass<X>& c) { X::DeclareClass(c); })
            X::DeclareClass(*this);
    }

    cClass* GetBaseClass() const override { return BaseMetaclass(); }

    cProperty* FindProperty(const CString& name) const override
    {
        if (cProperty* own = FindOwnProperty(name))
            return own;
        if constexpr (std::is_void_v<tBase>)
            return nullptr;
        else
            return tBase::GetStaticClass()->FindProperty(name);
    }

    CString GetName() const override { return X::GetStaticClassName(); }

    cObject* CreateObject() const override
    {
        if constexpr (IsCreatedByName<X>())
            return MakeInstance();
        else
            RefuseCreation();
    }

    cObject* CreateObjectToRead() const override { return MakeInstance(); }

    using cClass::AddProperty;

    // Declares a property whose getter returns a value and whose setter takes
    // one; the type code follows from the getter. Returns the property so that
    // its attributes can be set on the same line.
    template <class Getter, class Setter>
    cProperty& AddProperty(const CString& name, Getter getter, Setter setter)
    {
        auto* property = new tValueProperty<X, Getter, Setter>(name, getter, setter);
        cClass::AddProperty(property);
        return *property;
    }

    // Declares a keyed value property: its one getter returns the keyed
    // value object (pointer or reference).
    template <class Getter>
    cProperty& AddProperty(const CString& name, Getter getter)
    {
        auto* property = new tKeyedProperty<X, Getter>(name, getter);
        cClass::AddProperty(property);
        return *property;
    }

    // Declares an object array property from its five operations.
    template <class Count, class GetItem, class Insert, class Remove, class Swap>
    cProperty& AddProperty(const CString& name, Count count, GetItem getItem, Insert insert, Remove remove, Swap swap)
    {
        auto* property = new tArrayProperty<X, Count, GetItem, Insert, Remove, Swap>(name, count, getItem, insert,
                                                                                      remove, swap);
        cClass::AddProperty(property);
        return *property;
    }

    // The body of X::GetStaticClass once X's pointer is still null.
    static cClass* Create(cClass*& slot)
    {
        if (!slot)
        {
            cClass* metaclass = new tClass<X>;
            slot = metaclass;
            cClass::Register(metaclass);
        }
        return slot;
    }

private:
    cObject* MakeInstance() const
    {
        if constexpr (!std::is_abstract_v<X> && requires { new X(); })
        {
            X* object = new X();
            // Classes that make parts of their own once constructed (entities
            // their companions) are told right away.
            if constexpr (requires(X& made) { made.OnCreated(); })
                object->OnCreated();
            return object;
        }
        else
            RefuseCreation();
    }

    static cClass* BaseMetaclass()
    {
        if constexpr (std::is_void_v<tBase>)
            return nullptr;
        else
            return tBase::GetStaticClass();
    }
};

// Enters a class in the list of classes to force. Static initialisation only
// collects them; the start-up pass (Startup.h) makes every metaclass before
// the application starts, so that every class can be found by name before
// the first file is read. A lookup before the pass forces the list itself.
class cClassForcer
{
public:
    explicit cClassForcer(cClass* (*getStaticClass)());
    cClassForcer(const cClassForcer&) = delete;
    cClassForcer& operator=(const cClassForcer&) = delete;

    cClass* Force() const { return m_GetStaticClass(); }
    const cClassForcer* GetNext() const { return m_Next; }

    // Every forcer linked so far, newest first.
    static const cClassForcer* GetFirst();
    // Makes the metaclass of every class linked so far, oldest first.
    static void ForceAll();
    // The same for the classes linked since the last call.
    static void ForcePending();
    // True while some class linked has not been forced by either.
    static bool HasPending();

private:
    cClass* (*m_GetStaticClass)();
    const cClassForcer* m_Next;
};

#define VANTREL_CONCAT_INNER(a, b) a##b
#define VANTREL_CONCAT(a, b) VANTREL_CONCAT_INNER(a, b)

// The metaclass side of DECLARE_CLASS, once per class in its .cpp file. The
// class is registered under the name as written here ("cEvent::cCallBackVoid"
// for a nested class).
#define IMPLEMENT_CLASS(X)                                                                                             \
    cClass* X::s_Class = nullptr;                                                                                      \
    const char* X::GetStaticClassName() { return #X; }                                                                 \
    cClass* X::GetStaticClass() { return s_Class ? s_Class : tClass<X>::Create(s_Class); }                             \
    cClass* X::GetClass() const { return GetStaticClass(); }                                                           \
    static const cClassForcer VANTREL_CONCAT(s_ClassForcer, __COUNTER__)(&X::GetStaticClass)
