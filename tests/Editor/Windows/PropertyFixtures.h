// Reflected classes for the property grid, its editors and the keyframe
// window: a property of every type code, with the attributes the grid reads
// (required class, enumeration, value editor, embedded, read-only, range,
// hidden, editing bits) and classes with the class attributes 20 to 22.
// Kept free of wx headers, so that the window tests can share them.
#pragma once

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/KeyedValue.h"

class cTestB;

// What pointers and arrays hold: "Label" names an element in its array row
// (class attribute 22); "Weight" is a value of its own; "Inner" an owned
// object of another class, so that objects nest.
class cTestA : public cObject
{
    DECLARE_CLASS(cTestA, cObject);

public:
    ~cTestA() override;
    virtual CString GetLabel() const { return m_Label; }
    virtual void SetLabel(const CString& label) { m_Label = label; }
    virtual float GetWeight() const { return m_Weight; }
    virtual void SetWeight(float weight) { m_Weight = weight; }
    virtual cTestB* GetInner() const { return m_Inner; }
    virtual void SetInner(cTestB* inner);
    static void DeclareClass(cClass1& c);

private:
    CString m_Label;
    float m_Weight = 0.0f;
    cTestB* m_Inner = nullptr; // owned
};

// A kind of cTestA with a display name (class attribute 20).
class cTestA2 : public cTestA
{
    DECLARE_CLASS(cTestA2, cTestA);

public:
    static void DeclareClass(cClass1& c);
};

// A kind of cTestA with a keyed value, so that a keyframe window can be open
// on an object that a setter replaces.
class cTestKeyedA : public cTestA
{
    DECLARE_CLASS(cTestKeyedA, cTestA);

public:
    cKeyedFloat* GetTrail() { return &m_Trail; }
    static void DeclareClass(cClass1& c);

private:
    cKeyedFloat m_Trail;
};

// A class outside cTestA's tree.
class cTestB : public cObject
{
    DECLARE_CLASS(cTestB, cObject);

public:
    virtual int GetSides() const { return m_Sides; }
    virtual void SetSides(int sides) { m_Sides = sides; }
    static void DeclareClass(cClass1& c);

private:
    int m_Sides = 3;
};

// An editor attribute whose "dialog" writes a fixed text, counting its runs.
class cTestTextEditor : public cEditorAttribute
{
public:
    void Edit(const cProperty* property, cObject* object) override;
    static inline int s_Runs = 0;
};

// An enumeration whose text the test sets.
class cTestEnum : public cEnumAttribute
{
public:
    explicit cTestEnum(const char* text) : m_Text(text) {}
    using cEnumAttribute::GetText;
    CString GetText() const override { return m_Text; }

private:
    CString m_Text;
};

// One property of every type code, not a named object. Pointers and the
// array own what they hold (a setter deletes what it replaces, a removal the
// item removed).
class cTestThing : public cObject
{
    DECLARE_CLASS(cTestThing, cObject);

public:
    cTestThing();
    ~cTestThing() override;

    virtual CString GetLabel() const { return m_Label; }
    virtual void SetLabel(const CString& label) { m_Label = label; }
    virtual bool GetVisible() const { return m_Visible; }
    virtual void SetVisible(bool visible) { m_Visible = visible; }
    virtual int GetCount() const { return m_Count; }
    virtual void SetCount(int count) { m_Count = count; }
    virtual int GetMode() const { return m_Mode; }
    virtual void SetMode(int mode) { m_Mode = mode; }
    virtual int GetNothing() const { return m_Nothing; }
    virtual void SetNothing(int nothing) { m_Nothing = nothing; }
    virtual float GetSpeed() const { return m_Speed; }
    // Setting the speed also sets the count: one property changing another.
    virtual void SetSpeed(float speed);
    virtual float GetFixed() const { return 4.0f; }
    virtual void SetFixed(float) {}
    virtual tVec2 GetOffset() const { return m_Offset; }
    virtual void SetOffset(const tVec2& offset) { m_Offset = offset; }
    virtual tVec3<float> GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3<float>& position) { m_Position = position; }
    virtual Argb GetColour() const { return m_Colour; }
    virtual void SetColour(Argb colour) { m_Colour = colour; }
    virtual Quaternion GetRotation() const { return m_Rotation; }
    virtual void SetRotation(const Quaternion& rotation) { m_Rotation = rotation; }
    virtual int GetSecret() const { return 7; }
    virtual void SetSecret(int) {}
    virtual int GetLevelOnly() const { return 1; }
    virtual void SetLevelOnly(int) {}
    // Setting it replaces the part and empties the array: a setter changing other properties' objects.
    virtual bool GetRenew() const { return false; }
    virtual void SetRenew(bool renew);

    virtual cTestA* GetPart() const { return m_Part; }
    virtual void SetPart(cTestA* part) { Replace(m_Part, part); }
    virtual cTestA* GetPlain() const { return m_Plain; }
    virtual void SetPlain(cTestA* part) { Replace(m_Plain, part); }
    virtual cTestA* GetEmbedded() const { return m_Embedded; }
    virtual void SetEmbedded(cTestA* part) { Replace(m_Embedded, part); }
    virtual cTestA* GetLocked() const { return m_Locked; }
    virtual void SetLocked(cTestA* part) { Replace(m_Locked, part); }

    virtual int GetItemCount() const { return m_Items.count; }
    virtual cTestA* GetItem(int index) const { return m_Items[index]; }
    virtual void InsertItem(cTestA* item, int index);
    virtual void RemoveItem(int index);
    virtual void SwapItems(int first, int second);

    cKeyedArgb* GetKeyColour() { return &m_KeyColour; }
    cKeyedBool* GetKeyFlag() { return &m_KeyFlag; }
    cKeyedFloat* GetSize() { return &m_Size; }
    cKeyedInt* GetKeyCount() { return &m_KeyCount; }
    cKeyedVec2* GetKeyOffset() { return &m_KeyOffset; }
    cKeyedVec3* GetKeyDrift() { return &m_KeyDrift; }

    static void DeclareClass(cClass1& c);

    // The item labels in array order, joined by ",".
    CString ItemLabels() const;

private:
    static void Replace(cTestA*& slot, cTestA* part);

    CString m_Label;
    bool m_Visible = false;
    int m_Count = 0;
    int m_Mode = 1;
    int m_Nothing = 5;
    float m_Speed = 0.0f;
    tVec2 m_Offset = {0.0f, 0.0f};
    tVec3<float> m_Position = {0.0f, 0.0f, 0.0f};
    Argb m_Colour = 0;
    Quaternion m_Rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    cTestA* m_Part = nullptr;     // owned
    cTestA* m_Plain = nullptr;    // owned
    cTestA* m_Embedded = nullptr; // owned
    cTestA* m_Locked = nullptr;   // owned
    tArray<cTestA*> m_Items;      // owned
    cKeyedArgb m_KeyColour;
    cKeyedBool m_KeyFlag;
    cKeyedFloat m_Size;
    cKeyedInt m_KeyCount;
    cKeyedVec2 m_KeyOffset;
    cKeyedVec3 m_KeyDrift;
};

// The same properties on a class whose objects ignore the grid's filters (class attribute 21).
class cTestAllShown : public cTestThing
{
    DECLARE_CLASS(cTestAllShown, cTestThing);

public:
    static void DeclareClass(cClass1& c);
};

// A named object, captioned by its name.
class cTestNamed : public cNamedObject
{
    DECLARE_CLASS(cTestNamed, cNamedObject);
};
