/*
 * Builds an object with 200 reflected properties of many kinds, to load a property window. The
 * values live in fixed arrays, and accessors templated on the index give each element its own pair
 * of member functions to register. DeclareClass registers them through AddIndexed, then adds the
 * two properties that stand alone. The object also owns small part objects, reached through
 * pointer properties and an array property. Callers get it from NewBenchThing as a plain cObject,
 * so both classes stay private to this source.
 */
#include "BenchObjects.h"

#include "Common/Reflection/Class.h"
#include "Common/System/KeyedValue.h"

#include <array>
#include <utility>

class cBenchPart : public cObject
{
    DECLARE_CLASS(cBenchPart, cObject);

public:
    virtual float GetWeight() const { return m_Weight; }
    virtual void SetWeight(float weight) { m_Weight = weight; }
    virtual int GetCount() const { return m_Count; }
    virtual void SetCount(int count) { m_Count = count; }
    virtual CString GetName() const { return m_Name; }
    virtual void SetName(const CString& name) { m_Name = name; }
    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("Weight", &cBenchPart::GetWeight, &cBenchPart::SetWeight);
        c.AddProperty("Count", &cBenchPart::GetCount, &cBenchPart::SetCount);
        c.AddProperty("Name", &cBenchPart::GetName, &cBenchPart::SetName);
    }

private:
    float m_Weight = 1.5f;
    int m_Count = 3;
    CString m_Name = "part";
};

// 200 properties: 40 floats, 40 ints, 30 strings, 30 bools, 20 three-vectors,
// 20 colours, 10 two-vectors, a quaternion, 3 pointers, an array and 5 keyed values.
class cBenchThing : public cObject
{
    DECLARE_CLASS(cBenchThing, cObject);

public:
    // Allocates 13 parts, 3 for the pointer slots and 10 for the array. Floats and ints get a
    // different value per index, so index 10 holds 2.5 and 70.
    cBenchThing()
    {
        for (int i = 0; i < 3; ++i)
            m_Parts[i] = new cBenchPart;
        for (int i = 0; i < 10; ++i)
            m_Items.Add(new cBenchPart);
        for (int i = 0; i < 40; ++i)
        {
            m_Floats[i] = 0.25f * i;
            m_Ints[i] = i * 7;
        }
    }
    // Deletes whatever the slots and the array hold at the end, so a part must not sit in two
    // places at once. A null slot is fine, since delete ignores null.
    ~cBenchThing() override
    {
        for (cBenchPart* part : m_Parts)
            delete part;
        m_Items.DeleteAll();
    }

    // The index is a template argument because a registered member function has no other way to
    // know its element. std::array does not check it, so N must stay below the array's size.
    template <int N>
    float GetFloat() const { return m_Floats[N]; }
    template <int N>
    void SetFloat(float value) { m_Floats[N] = value; }
    template <int N>
    int GetInt() const { return m_Ints[N]; }
    template <int N>
    void SetInt(int value) { m_Ints[N] = value; }
    template <int N>
    CString GetString() const { return m_Strings[N]; }
    template <int N>
    void SetString(const CString& value) { m_Strings[N] = value; }
    template <int N>
    bool GetBool() const { return m_Bools[N]; }
    template <int N>
    void SetBool(bool value) { m_Bools[N] = value; }
    template <int N>
    tVec3<float> GetVec3() const { return m_Vec3s[N]; }
    template <int N>
    void SetVec3(const tVec3<float>& value) { m_Vec3s[N] = value; }
    template <int N>
    Argb GetArgb() const { return m_Colours[N]; }
    template <int N>
    void SetArgb(Argb value) { m_Colours[N] = value; }
    template <int N>
    tVec2 GetVec2() const { return m_Vec2s[N]; }
    template <int N>
    void SetVec2(const tVec2& value) { m_Vec2s[N] = value; }
    template <int N>
    cBenchPart* GetPart() const { return m_Parts[N]; }
    // Only stores the pointer: the new part will be deleted by the destructor, while the replaced
    // one is no longer owned here.
    template <int N>
    void SetPart(cBenchPart* part) { m_Parts[N] = part; }
    // Returns a pointer into this object, valid only while the object lives. It is registered
    // without a setter, so changes go through the pointer.
    template <int N>
    cKeyedFloat* GetKeyed() { return &m_Keyed[N]; }

    virtual Quaternion GetTurn() const { return m_Turn; }
    virtual void SetTurn(const Quaternion& turn) { m_Turn = turn; }
    virtual int GetItemCount() const { return m_Items.count; }
    virtual cBenchPart* GetItem(int index) const { return m_Items[index]; }
    // A negative index appends: with 10 items, -1 inserts at 10.
    virtual void InsertItem(cBenchPart* item, int index) { m_Items.InsertAt(index < 0 ? m_Items.count : index, item, true); }
    virtual void RemoveItem(int index) { m_Items.RemoveAt(index, true); }
    virtual void SwapItems(int, int) {}

    static void DeclareClass(cClass1& c);

private:
    // These sizes are repeated as the limits in AddIndexed and in the count of 200; change them
    // together.
    std::array<float, 40> m_Floats{};
    std::array<int, 40> m_Ints{};
    std::array<CString, 30> m_Strings;
    std::array<bool, 30> m_Bools{};
    std::array<tVec3<float>, 20> m_Vec3s{};
    std::array<Argb, 20> m_Colours{};
    std::array<tVec2, 10> m_Vec2s{};
    std::array<cBenchPart*, 3> m_Parts{};
    std::array<cKeyedFloat, 5> m_Keyed;
    Quaternion m_Turn = {0.0f, 0.0f, 0.0f, 1.0f};
    tArray<cBenchPart*> m_Items;
};

IMPLEMENT_CLASS(cBenchPart);
IMPLEMENT_CLASS(cBenchThing);

namespace
{
using C = cBenchThing::cClass1;

// Pads to two digits, so index 7 gives Float07 and names sort in number order up to 99.
CString Named(const char* stem, int index)
{
    CString name;
    name.Format("%s%02d", stem, index);
    return name;
}

// Each fold runs through N = 0 to 39 in order, so all floats are registered before the first int.
// For shorter arrays the condition stops the registering, but both branches are still compiled for
// every N. The remainder keeps those accessors in range: N = 35 names GetString<5>, which is not
// registered again, instead of a GetString<35> beyond the 30 strings.
template <size_t... N>
void AddIndexed(C& c, std::index_sequence<N...>)
{
    (c.AddProperty(Named("Float", N), &cBenchThing::GetFloat<N>, &cBenchThing::SetFloat<N>), ...);
    (c.AddProperty(Named("Int", N), &cBenchThing::GetInt<N>, &cBenchThing::SetInt<N>), ...);
    ((N < 30 ? void(c.AddProperty(Named("String", N), &cBenchThing::GetString<N % 30>, &cBenchThing::SetString<N % 30>))
             : void()),
     ...);
    ((N < 30 ? void(c.AddProperty(Named("Bool", N), &cBenchThing::GetBool<N % 30>, &cBenchThing::SetBool<N % 30>))
             : void()),
     ...);
    ((N < 20 ? void(c.AddProperty(Named("Vec3", N), &cBenchThing::GetVec3<N % 20>, &cBenchThing::SetVec3<N % 20>))
             : void()),
     ...);
    ((N < 20 ? void(c.AddProperty(Named("Colour", N), &cBenchThing::GetArgb<N % 20>, &cBenchThing::SetArgb<N % 20>))
             : void()),
     ...);
    ((N < 10 ? void(c.AddProperty(Named("Vec2", N), &cBenchThing::GetVec2<N % 10>, &cBenchThing::SetVec2<N % 10>))
             : void()),
     ...);
    ((N < 3 ? void(c.AddProperty(Named("Part", N), &cBenchThing::GetPart<N % 3>, &cBenchThing::SetPart<N % 3>)) : void()),
     ...);
    ((N < 5 ? void(c.AddProperty(Named("Keyed", N), &cBenchThing::GetKeyed<N % 5>)) : void()), ...);
}
} // namespace

void cBenchThing::DeclareClass(cClass1& c)
{
    // 40 is the longest array's size. This call adds 198 properties, and the two below make 200.
    AddIndexed(c, std::make_index_sequence<40>{});
    c.AddProperty("Turn", &cBenchThing::GetTurn, &cBenchThing::SetTurn);
    c.AddProperty("Items", &cBenchThing::GetItemCount, &cBenchThing::GetItem, &cBenchThing::InsertItem,
                  &cBenchThing::RemoveItem, &cBenchThing::SwapItems);
}


// Deleting through the base pointer also frees the parts, since the override on ~cBenchThing
// requires a virtual destructor in cObject.
std::unique_ptr<cObject> NewBenchThing() { return std::make_unique<cBenchThing>(); }
