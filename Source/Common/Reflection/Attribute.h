// cAttribute: a small reflected annotation attached by id to a property or a
// class, and the plain attribute kinds with the catalogue of ids.
//
// Readers never test an attribute's class: they look an id up and use the
// class the id implies (the table below). Class attributes are shared between
// a metaclass and the metaclasses built from it, so they are counted by hand:
// every map entry holding one takes a reference with AddRef, and the last
// ReleaseRef deletes it. Property attributes belong to their property
// outright and ignore the count. The enumeration and editor kinds are in
// EnumAttribute.h and EditorAttribute.h.
#pragma once

#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

class cProperty;

// Property attribute ids.
enum : int
{
    kAttrRequiredClass = 1,    // cClassAttribute: the class an object pointer must have
    kAttrEnum = 2,             // a cEnumAttribute kind: the values the editor offers
    kAttrEditor = 3,           // a cEditorAttribute kind: the dialog that edits the value
    kAttrEmbedded = 4,         // marker: the pointed-to object is edited, read and copied in place
    kAttrNotStored = 6,        // marker: no save of objects writes the property
    kAttrReadOnly = 7,         // marker: read-only in the editor
    kAttrCopyByReference = 9,  // cTypeAttribute: copy flags under which a pointer is shared
    kAttrRange = 23,           // cMinMaxAttribute: the editor's value range
    kAttrHidden = 24,          // cHiddenAttribute: no row in the property grid
    kAttrStorage = 102,        // cTypeAttribute: which files store the property (kStore*)
    kAttrEditing = 103,        // cTypeAttribute: which editor windows show it (kEdit*)
};

// Class attribute ids.
enum : int
{
    kAttrKeptByWorld = 8,      // marker: a world that ends its entities' lives leaves the class's alone
    kAttrDisplayName = 20,     // cNameAttribute: the class's display and script name
    kAttrAllProperties = 21,   // marker: property filters do not apply to the class's objects
    kAttrLabelProperty = 22,   // cPropertyNameAttribute: the String property labelling an object
    kAttrNotPlaceable = 100,   // marker: the editor refuses to place an entity of the class
};

// Storage bits of attribute 102.
enum : int
{
    kStoreLevel = 1,
    kStorePrototype = 2,
    kStoreSaveGame = 4,
};

// Editing bits of attribute 103.
enum : int
{
    kEditEntityWindow = 1,
    kEditPrototypeWindow = 2,
};

class cAttribute : public cObject
{
    DECLARE_CLASS(cAttribute, cObject);

public:
    cAttribute() = default;

    cAttribute* AddRef();
    // Drops one reference; the last one deletes the attribute and answers 0,
    // otherwise the new count.
    int ReleaseRef();
    int GetRefCount() const { return m_RefCount; }

private:
    int m_RefCount = 0;
};

// The class an object-pointer property's object must be of, or derive from.
class cClassAttribute : public cAttribute
{
    DECLARE_CLASS(cClassAttribute, cAttribute);

public:
    cClassAttribute() = default;
    explicit cClassAttribute(cClass* required) : m_Class(required) {}

    cClass* GetRequiredClass() const { return m_Class; }

private:
    cClass* m_Class = nullptr; // not owned
};

// A bit set: copy-by-reference bits (9), storage bits (102), editing bits (103).
class cTypeAttribute : public cAttribute
{
    DECLARE_CLASS(cTypeAttribute, cAttribute);

public:
    explicit cTypeAttribute(int bits) : m_Bits(bits) {}

    int GetBits() const { return m_Bits; }

private:
    int m_Bits;
};

// The editor's value range (id 23).
class cMinMaxAttribute : public cAttribute
{
public:
    cMinMaxAttribute(float minimum, float maximum) : m_Min(minimum), m_Max(maximum) {}

    virtual void SetMin(float value) { m_Min = value; }
    virtual float* GetMin() { return &m_Min; }
    virtual void SetMax(float value) { m_Max = value; }
    virtual float* GetMax() { return &m_Max; }

    // What the editor writes back for `value`: above the maximum the maximum,
    // else below the minimum the minimum.
    float Clamp(float value) const;
    // The int form: compared as a float, a bound replaces it truncated to int.
    int Clamp(int value) const;

private:
    float m_Min;
    float m_Max;
};

// Hidden from the property grid (id 24).
class cHiddenAttribute : public cAttribute
{
};

// The class's display and script name (id 20).
class cNameAttribute : public cAttribute
{
public:
    explicit cNameAttribute(const CString& name) : m_Name(name) {}
    const CString& GetName() const { return m_Name; }

private:
    CString m_Name;
};

// The String property that labels an object of the class in lists (id 22).
class cPropertyNameAttribute : public cAttribute
{
public:
    explicit cPropertyNameAttribute(const CString& name) : m_Name(name) {}
    const CString& GetPropertyName() const { return m_Name; }

private:
    CString m_Name;
};

// Gives a property its editing bits (103) and storage bits (102); 0 leaves
// that attribute out. Returns the property for more attributes on the line.
cProperty& SetTypeBits(cProperty& property, int editBits, int storeBits);
