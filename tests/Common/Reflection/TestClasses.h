// A small reflected class tree holding a property of every type, shared by
// the property, serializer and multi-object tests.
#pragma once

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/KeyedValue.h"

#include <cstdint>

// What a pointer or an array points to: one float property.
class cTestPart : public cNamedObject
{
    DECLARE_CLASS(cTestPart, cNamedObject);

public:
    virtual float GetMass() const { return m_Mass; }
    virtual void SetMass(float mass) { m_Mass = mass; }
    static void DeclareClass(cClass1& c);

private:
    float m_Mass = 0.0f;
};

// A part of a kind of its own, to see class names survive a round trip.
class cTestHeavyPart : public cTestPart
{
    DECLARE_CLASS(cTestHeavyPart, cTestPart);

public:
    virtual int GetPlates() const { return m_Plates; }
    virtual void SetPlates(int plates) { m_Plates = plates; }
    static void DeclareClass(cClass1& c);

private:
    int m_Plates = 0;
};

// A stand-in entity: an identifier from a running counter and a property
// that is not sync-checked ("Hided"). A part, so that arrays can hold it.
class cTestEntity : public cTestPart
{
    DECLARE_CLASS(cTestEntity, cTestPart);

public:
    cTestEntity() : m_Id(s_NextId++) {}
    uint32_t GetId() const { return m_Id; }
    virtual int GetHided() const { return m_Hided; }
    virtual void SetHided(int hided) { m_Hided = hided; }
    static void DeclareClass(cClass1& c);

    static inline uint32_t s_NextId = 1000;

private:
    uint32_t m_Id;
    int m_Hided = 0;
};

// Installs cTestEntity as the entity class while it lives.
class cTestEntityIdentity : public cEntityIdentity
{
public:
    cTestEntityIdentity() : m_Previous(SetEntityIdentity(this)) {}
    ~cTestEntityIdentity() override { SetEntityIdentity(m_Previous); }

    bool IsEntity(const cObject* object) const override { return object->IsA<cTestEntity>(); }
    uint32_t GetIdentifier(const cObject* entity) const override
    {
        return static_cast<const cTestEntity*>(entity)->GetId();
    }
    bool IsSyncChecked(const cObject*, const CString& name) const override { return name != "Hided"; }

private:
    const cEntityIdentity* m_Previous;
};

// A property of each of the 16 types: every value type, an owned pointer, a shared pointer
// (attribute 9, bit 2), an embedded part (attribute 4), an owned array and the six keyed values.
class cTestAllTypes : public cNamedObject
{
    DECLARE_CLASS(cTestAllTypes, cNamedObject);

public:
    cTestAllTypes();
    ~cTestAllTypes() override;

    virtual CString GetText() const { return m_Text; }
    virtual void SetText(const CString& text) { m_Text = text; }
    virtual bool GetFlag() const { return m_Flag; }
    virtual void SetFlag(bool flag) { m_Flag = flag; }
    virtual int GetCount() const { return m_Count; }
    virtual void SetCount(int count) { m_Count = count; }
    virtual float GetWeight() const { return m_Weight; }
    virtual void SetWeight(float weight) { m_Weight = weight; }
    virtual tVec2 GetPos2() const { return m_Pos2; }
    virtual void SetPos2(const tVec2& pos) { m_Pos2 = pos; }
    virtual tVec3<float> GetPos() const { return m_Pos; }
    virtual void SetPos(const tVec3<float>& pos) { m_Pos = pos; }
    virtual Argb GetColor() const { return m_Color; }
    virtual void SetColor(Argb color) { m_Color = color; }
    virtual Quaternion GetTurn() const { return m_Turn; }
    virtual void SetTurn(const Quaternion& turn) { m_Turn = turn; }

    virtual cTestPart* GetPart() const { return m_Part; }
    virtual void SetPart(cTestPart* part);
    virtual cObject* GetLink() const { return m_Link; }
    virtual void SetLink(cObject* link) { m_Link = link; }
    virtual cTestPart* GetEmbedded() const { return m_Embedded; }
    virtual void SetEmbedded(cTestPart* part);

    virtual int GetPartCount() const { return m_Parts.count; }
    virtual cTestPart* GetPartAt(int index) const { return m_Parts[index]; }
    virtual void InsertPart(cTestPart* part, int index);
    virtual void RemovePart(int index);
    virtual void SwapParts(int first, int second);

    cKeyedArgb* GetTint() { return &m_Tint; }
    cKeyedBool* GetBlink() { return &m_Blink; }
    cKeyedFloat& GetSize() { return m_Size; } // a reference serves as well as a pointer
    cKeyedInt* GetSteps() { return &m_Steps; }
    cKeyedVec2* GetDrift2() { return &m_Drift2; }
    cKeyedVec3* GetDrift() { return &m_Drift; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Text;
    bool m_Flag = false;
    int m_Count = 0;
    float m_Weight = 0.0f;
    tVec2 m_Pos2 = {0.0f, 0.0f};
    tVec3<float> m_Pos = {0.0f, 0.0f, 0.0f};
    Argb m_Color = 0;
    Quaternion m_Turn = {0.0f, 0.0f, 0.0f, 1.0f};
    cTestPart* m_Part = nullptr;      // owned
    cObject* m_Link = nullptr;        // shared, not owned
    cTestPart* m_Embedded = nullptr;  // owned, made by the constructor
    tArray<cTestPart*> m_Parts;       // owned items, null allowed
    cKeyedArgb m_Tint;
    cKeyedBool m_Blink;
    cKeyedFloat m_Size;
    cKeyedInt m_Steps;
    cKeyedVec2 m_Drift2;
    cKeyedVec3 m_Drift;
};
