// cProperty: one typed value of a reflected class, reached on any object of
// the class through a getter and a setter of the class.
//
// A metaclass declares its properties once (Object.h shows how); the
// serializer, the editor's property grid, copying and the desynchronisation
// dump reach values only through them. The accessors are the class's own
// member functions, so a derived class that overrides a getter or setter
// changes the property for its objects.
//
// The typed operations (GetString, SetInt, ...) must match the property's
// type code; callers branch on GetType first.
#pragma once

#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>
#include <type_traits>

class cAttribute;
class cObject;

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

// The type code of a property whose getter returns T. Part 2.102 adds the
// math, colour and object-pointer types.
template <class T>
struct tPropertyTypeOf;
template <>
struct tPropertyTypeOf<CString>
{
    static constexpr int kType = ePropertyString;
};
template <>
struct tPropertyTypeOf<bool>
{
    static constexpr int kType = ePropertyBool;
};
template <>
struct tPropertyTypeOf<int>
{
    static constexpr int kType = ePropertyInt;
};
template <>
struct tPropertyTypeOf<float>
{
    static constexpr int kType = ePropertyFloat;
};

class cProperty
{
public:
    // A property with a name and a type but no accessors (the multi-object proxy's).
    cProperty(const CString& name, int type);
    cProperty(const cProperty&) = delete;
    cProperty& operator=(const cProperty&) = delete;
    // Deletes every attribute of the property.
    virtual ~cProperty();

    virtual int GetType() const { return m_Type; }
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

    // The first attribute of the id, or null.
    virtual cAttribute* GetAttribute(int id) const;
    // Adds the attribute, owned by the property from now on; a second one of
    // the same id is kept behind the first. Returns the property, so that
    // attributes can follow the property's declaration.
    virtual cProperty& SetAttribute(int id, cAttribute* attribute);

    // The value as text: String itself, "true"/"false", "%d", "%f.4" for
    // floats; the empty text for the other types.
    virtual CString ToText(const cObject* object) const;

    // Copies this property's value from source to target (CopyPropertyValue
    // of Part 2.102).
    virtual void CopyValue(cObject* target, const cObject* source, const uint32_t* flags) const;

protected:
    CString m_Name;
    int m_Type;
    tHashMap<cAttribute*, int> m_Attributes; // owned
};

// A property of class X whose getter returns one value and whose setter takes
// one. Getter and Setter are member functions of X or of a base of X.
template <class X, class Getter, class Setter>
class tValueProperty : public cProperty
{
public:
    using tValue = std::remove_cvref_t<std::invoke_result_t<Getter, X*>>;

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

private:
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

// Copies every property value of source into target, in the order of the
// source class's property names. Part 2.103 adds the filtered form.
void CopyObjectProperties(const uint32_t* flags, const cObject* source, cObject* target);
