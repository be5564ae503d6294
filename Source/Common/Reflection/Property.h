// cProperty: one typed value of a reflected class, reached on any object of
// the class through a getter and a setter of the class.
//
// A metaclass declares its properties once, one line each (Object.h shows
// how); the serializer, the editor's property grid, copying and the
// desynchronisation check reach values only through them. The accessors are
// the class's own member functions, so a derived class that overrides a
// getter or setter changes the property for its objects. The type code
// follows from what the getter returns:
//
//     CString, bool, int, float, tVec2, tVec3<float>, Argb (uint32_t),
//     a pointer to a reflected class, Quaternion: getter and setter;
//     an object array: count, get item, insert item, remove item, swap items;
//     a keyed value (cKeyedFloat* ...): the one getter of the keyed object.
//
// The typed operations (GetString, SetInt, ...) must match the property's
// type code; callers branch on GetType first. Used on another type they read
// a neutral value and write nothing.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>
#include <type_traits>

class cAttribute;
class cClass;
class cObject;
class cKeyedArgb;
class cKeyedBool;
class cKeyedFloat;
class cKeyedInt;
class cKeyedVec2;
class cKeyedVec3;

// Property type codes; their names are kPropertyTypeNames[code].
enum ePropertyType : int
{
    ePropertyUnknown = 0,
    ePropertyString = 1,
    ePropertyBool = 2,
    ePropertyInt = 3,
    ePropertyFloat = 4,
    ePropertyVec2 = 5,
    ePropertyVec3 = 6,
    ePropertyArgb = 7,
    ePropertyObjectPtr = 8,
    ePropertyMultiObjectPtr = 9,
    ePropertyQuat = 10,
    ePropertyKeyedArgb = 11,
    ePropertyKeyedBool = 12,
    ePropertyKeyedFloat = 13,
    ePropertyKeyedInt = 14,
    ePropertyKeyedVec2 = 15,
    ePropertyKeyedVec3 = 16,
    kPropertyTypeCount = 17,
};

extern const char* const kPropertyTypeNames[kPropertyTypeCount];

constexpr bool IsKeyedPropertyType(int type) { return type >= ePropertyKeyedArgb && type <= ePropertyKeyedVec3; }

// The type code of a property whose getter returns T (0 when T is no property type).
template <class T>
struct tPropertyTypeOf
{
    static constexpr int kType = ePropertyUnknown;
};
template <class T>
struct tPropertyTypeOf<T*>
{
    static constexpr int kType = std::is_base_of_v<cObject, T> ? ePropertyObjectPtr : ePropertyUnknown;
};
#define VANTREL_PROPERTY_TYPE(T, code)                                                                                 \
    template <>                                                                                                        \
    struct tPropertyTypeOf<T>                                                                                          \
    {                                                                                                                  \
        static constexpr int kType = code;                                                                             \
    }
VANTREL_PROPERTY_TYPE(CString, ePropertyString);
VANTREL_PROPERTY_TYPE(bool, ePropertyBool);
VANTREL_PROPERTY_TYPE(int, ePropertyInt);
VANTREL_PROPERTY_TYPE(float, ePropertyFloat);
VANTREL_PROPERTY_TYPE(tVec2, ePropertyVec2);
VANTREL_PROPERTY_TYPE(tVec3<float>, ePropertyVec3);
VANTREL_PROPERTY_TYPE(Argb, ePropertyArgb);
VANTREL_PROPERTY_TYPE(Quaternion, ePropertyQuat);
VANTREL_PROPERTY_TYPE(cKeyedArgb*, ePropertyKeyedArgb);
VANTREL_PROPERTY_TYPE(cKeyedBool*, ePropertyKeyedBool);
VANTREL_PROPERTY_TYPE(cKeyedFloat*, ePropertyKeyedFloat);
VANTREL_PROPERTY_TYPE(cKeyedInt*, ePropertyKeyedInt);
VANTREL_PROPERTY_TYPE(cKeyedVec2*, ePropertyKeyedVec2);
VANTREL_PROPERTY_TYPE(cKeyedVec3*, ePropertyKeyedVec3);
#undef VANTREL_PROPERTY_TYPE

class cProperty
{
public:
    // A property with a name and a type but no accessors (the multi-object proxy's).
    cProperty(const CString& name, int type);
    cProperty(const cProperty&) = delete;
    cProperty& operator=(const cProperty&) = delete;
    // Deletes every attribute of the property, whatever its reference count.
    virtual ~cProperty();

    virtual int GetType() const { return m_Type; }
    // "Unknown" for a code outside the table.
    virtual CString GetTypeName() const;
    virtual CString GetName() const { return m_Name; }

    virtual CString GetString(const cObject* object) const;
    virtual void SetString(cObject* object, const CString& value) const;
    virtual int GetInt(const cObject* object) const;
    virtual void SetInt(cObject* object, int value) const;
    virtual bool GetBool(const cObject* object) const;
    virtual void SetBool(cObject* object, bool value) const;
    virtual float GetFloat(const cObject* object) const;
    virtual void SetFloat(cObject* object, float value) const;
    virtual tVec2 GetVec2(const cObject* object) const;
    virtual void SetVec2(cObject* object, const tVec2& value) const;
    virtual tVec3<float> GetVec3(const cObject* object) const;
    virtual void SetVec3(cObject* object, const tVec3<float>& value) const;
    virtual Argb GetArgb(const cObject* object) const;
    virtual void SetArgb(cObject* object, Argb value) const;
    virtual Quaternion GetQuat(const cObject* object) const;
    virtual void SetQuat(cObject* object, const Quaternion& value) const;

    // Object pointers. The pointer's class is fixed by the getter: setting an
    // object of another class throws cException and changes nothing.
    virtual cObject* GetObjectPtr(const cObject* object) const;
    virtual void SetObjectPtr(cObject* object, cObject* value) const;
    // Whether the pointer (or an array item) may hold `value`; null always fits.
    bool CanHold(const cObject* value) const;
    // Whether it may hold objects of that class: false for other types.
    bool CanHoldClass(const cClass* metaclass) const;
    // The metaclass a pointer or array item must be of (or derive from); null
    // for other types.
    virtual cClass* GetPointeeClass() const;

    // Object arrays. Index -1 appends; the array is the object's.
    virtual int GetArrayCount(const cObject* object) const;
    virtual cObject* GetArrayItem(const cObject* object, int index) const;
    virtual void InsertArrayItem(cObject* object, cObject* item, int index) const;
    virtual void RemoveArrayItem(cObject* object, int index) const;
    virtual void SwapArrayItems(cObject* object, int first, int second) const;

    // The keyed value object of a keyed property, null on another type.
    virtual cKeyedArgb* GetKeyedArgb(const cObject* object) const;
    virtual cKeyedBool* GetKeyedBool(const cObject* object) const;
    virtual cKeyedFloat* GetKeyedFloat(const cObject* object) const;
    virtual cKeyedInt* GetKeyedInt(const cObject* object) const;
    virtual cKeyedVec2* GetKeyedVec2(const cObject* object) const;
    virtual cKeyedVec3* GetKeyedVec3(const cObject* object) const;

    // The first attribute of the id, or null.
    virtual cAttribute* GetAttribute(int id) const;
    // Adds the attribute, owned by the property from now on; a second one of
    // the same id is kept behind the first. Returns the property, so that
    // attributes can follow the property's declaration on one line.
    virtual cProperty& SetAttribute(int id, cAttribute* attribute);

    // The value as text: String itself, "true"/"false", "%d", "%.4f" for
    // floats, the colour's "%d,%d,%d,%d" (alpha first); the empty text for
    // the other types.
    virtual CString ToText(const cObject* object) const;

protected:
    CString m_Name;
    int m_Type;
    tHashMap<cAttribute*, int> m_Attributes; // owned
};

// Throws the cException of an object pointer set to an object of the wrong class.
[[noreturn]] void ThrowPointeeMismatch(const cProperty& property, const cObject* value);

// The checked downcast behind typed object pointers: null stays null, an
// object of another class throws.
template <class T>
T* PointeeCast(const cProperty& property, cObject* value)
{
    if (!value)
        return nullptr;
    if (!property.CanHold(value))
        ThrowPointeeMismatch(property, value);
    return static_cast<T*>(value);
}

// A property of class X whose getter returns one value and whose setter takes
// one. Getter and Setter are member functions of X or of a base of X.
template <class X, class Getter, class Setter>
class tValueProperty : public cProperty
{
public:
    using tValue = std::remove_cvref_t<std::invoke_result_t<Getter, X*>>;
    static_assert(tPropertyTypeOf<tValue>::kType != ePropertyUnknown, "the getter returns no property type");

    tValueProperty(const CString& name, Getter getter, Setter setter)
        : cProperty(name, tPropertyTypeOf<tValue>::kType), m_Getter(getter), m_Setter(setter)
    {
    }

    tValue Get(const cObject* object) const { return std::invoke(m_Getter, Self(object)); }
    void Set(cObject* object, const tValue& value) const { std::invoke(m_Setter, static_cast<X*>(object), value); }

    CString GetString(const cObject* object) const override { return GetAs<CString>(object); }
    void SetString(cObject* object, const CString& value) const override { SetAs(object, value); }
    int GetInt(const cObject* object) const override { return GetAs<int>(object); }
    void SetInt(cObject* object, int value) const override { SetAs(object, value); }
    bool GetBool(const cObject* object) const override { return GetAs<bool>(object); }
    void SetBool(cObject* object, bool value) const override { SetAs(object, value); }
    float GetFloat(const cObject* object) const override { return GetAs<float>(object); }
    void SetFloat(cObject* object, float value) const override { SetAs(object, value); }
    tVec2 GetVec2(const cObject* object) const override { return GetAs<tVec2>(object); }
    void SetVec2(cObject* object, const tVec2& value) const override { SetAs(object, value); }
    tVec3<float> GetVec3(const cObject* object) const override { return GetAs<tVec3<float>>(object); }
    void SetVec3(cObject* object, const tVec3<float>& value) const override { SetAs(object, value); }
    Argb GetArgb(const cObject* object) const override { return GetAs<Argb>(object); }
    void SetArgb(cObject* object, Argb value) const override { SetAs(object, value); }
    Quaternion GetQuat(const cObject* object) const override { return GetAs<Quaternion>(object); }
    void SetQuat(cObject* object, const Quaternion& value) const override { SetAs(object, value); }

    cObject* GetObjectPtr(const cObject* object) const override
    {
        if constexpr (kIsPointer)
            return Get(object);
        else
            return nullptr;
    }
    void SetObjectPtr(cObject* object, cObject* value) const override
    {
        if constexpr (kIsPointer)
            Set(object, PointeeCast<std::remove_pointer_t<tValue>>(*this, value));
    }
    cClass* GetPointeeClass() const override
    {
        if constexpr (kIsPointer)
            return std::remove_pointer_t<tValue>::GetStaticClass();
        else
            return nullptr;
    }

private:
    static constexpr bool kIsPointer = tPropertyTypeOf<tValue>::kType == ePropertyObjectPtr;

    // Getters are read-only by convention even where they are not declared const.
    static X* Self(const cObject* object) { return const_cast<X*>(static_cast<const X*>(object)); }

    template <class T>
    T GetAs(const cObject* object) const
    {
        if constexpr (std::is_same_v<T, tValue>)
            return Get(object);
        else
            return T{};
    }

    template <class T>
    void SetAs(cObject* object, const T& value) const
    {
        if constexpr (std::is_same_v<T, tValue>)
            Set(object, value);
    }

    Getter m_Getter;
    Setter m_Setter;
};

// An object array of class X: five member functions of X giving the count,
// an item, and inserting, removing and swapping items. The item class is
// what GetItem returns.
template <class X, class Count, class GetItem, class Insert, class Remove, class Swap>
class tArrayProperty : public cProperty
{
public:
    using tItem = std::remove_pointer_t<std::invoke_result_t<GetItem, X*, int>>;
    static_assert(std::is_base_of_v<cObject, tItem>, "array items are reflected objects");

    tArrayProperty(const CString& name, Count count, GetItem getItem, Insert insert, Remove remove, Swap swap)
        : cProperty(name, ePropertyMultiObjectPtr), m_Count(count), m_GetItem(getItem), m_Insert(insert),
          m_Remove(remove), m_Swap(swap)
    {
    }

    int GetArrayCount(const cObject* object) const override { return std::invoke(m_Count, Self(object)); }
    cObject* GetArrayItem(const cObject* object, int index) const override
    {
        return std::invoke(m_GetItem, Self(object), index);
    }
    void InsertArrayItem(cObject* object, cObject* item, int index) const override
    {
        std::invoke(m_Insert, Self(object), PointeeCast<tItem>(*this, item), index);
    }
    void RemoveArrayItem(cObject* object, int index) const override { std::invoke(m_Remove, Self(object), index); }
    void SwapArrayItems(cObject* object, int first, int second) const override
    {
        std::invoke(m_Swap, Self(object), first, second);
    }
    cClass* GetPointeeClass() const override { return tItem::GetStaticClass(); }

private:
    static X* Self(const cObject* object) { return const_cast<X*>(static_cast<const X*>(object)); }

    Count m_Count;
    GetItem m_GetItem;
    Insert m_Insert;
    Remove m_Remove;
    Swap m_Swap;
};

// A keyed value of class X, reached through the one getter of the keyed
// object (returning a pointer or a reference to it).
template <class X, class Getter>
class tKeyedProperty : public cProperty
{
public:
    using tResult = std::invoke_result_t<Getter, X*>;
    using tKeyed = std::remove_cvref_t<std::remove_pointer_t<tResult>>;

    tKeyedProperty(const CString& name, Getter getter)
        : cProperty(name, tPropertyTypeOf<tKeyed*>::kType), m_Getter(getter)
    {
        static_assert(IsKeyedPropertyType(tPropertyTypeOf<tKeyed*>::kType), "the getter returns no keyed value");
    }

    cKeyedArgb* GetKeyedArgb(const cObject* object) const override { return GetAs<cKeyedArgb>(object); }
    cKeyedBool* GetKeyedBool(const cObject* object) const override { return GetAs<cKeyedBool>(object); }
    cKeyedFloat* GetKeyedFloat(const cObject* object) const override { return GetAs<cKeyedFloat>(object); }
    cKeyedInt* GetKeyedInt(const cObject* object) const override { return GetAs<cKeyedInt>(object); }
    cKeyedVec2* GetKeyedVec2(const cObject* object) const override { return GetAs<cKeyedVec2>(object); }
    cKeyedVec3* GetKeyedVec3(const cObject* object) const override { return GetAs<cKeyedVec3>(object); }

private:
    template <class T>
    T* GetAs(const cObject* object) const
    {
        if constexpr (std::is_same_v<T, tKeyed>)
        {
            X* self = const_cast<X*>(static_cast<const X*>(object));
            if constexpr (std::is_pointer_v<tResult>)
                return std::invoke(m_Getter, self);
            else
                return &std::invoke(m_Getter, self);
        }
        else
            return nullptr;
    }

    Getter m_Getter;
};
