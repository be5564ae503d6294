// The .inf document model: sections holding named items and subsections,
// items holding an ordered list of values, each a number or a text.
//
// A document is owned by its cInfAnalyzer, whose root section is named
// "Root"; whichever form it was read from (text or binary) or built in memory
// for saving, every reader of configuration navigates this tree by name.
// Names keep the case they were written in and are looked up without regard
// to the case of ASCII letters; several entries may share a name, and then a
// lookup finds the first. A missing entry is a null result, never an error.
// Values past an item's count read as nothing (0, empty text), so a short
// item in a data file cannot make a caller read past it.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cInfAnalyzer;

// Finds entries by name in a section with many of them: an open-addressing
// table of entry numbers by the name's hash, letter case not counting, built
// on the first lookup and brought up to date by each later one. Entries
// sharing a name keep the first in the table, so a lookup finds the first.
class cInfNameIndex
{
public:
    // Sections with fewer entries are searched one by one.
    static constexpr int kIndexFrom = 16;

    template <class T>
    T* Find(const tArray<T*>& entries, const char* name)
    {
        if (entries.count < kIndexFrom)
            return FindLinear(entries, name);
        for (; m_Indexed < entries.count; ++m_Indexed)
            Insert(entries, m_Indexed);
        for (int slot = Slot(Hash(name)); m_Slots[slot] != 0; slot = Next(slot))
        {
            T* entry = entries[m_Slots[slot] - 1];
            if (NamesMatch(entry->Name(), name))
                return entry;
        }
        return nullptr;
    }

private:
    template <class T>
    static T* FindLinear(const tArray<T*>& entries, const char* name)
    {
        for (T* entry : entries)
        {
            if (NamesMatch(entry->Name(), name))
                return entry;
        }
        return nullptr;
    }

    // Enters entry `index`, entries [0, index) being in the table already.
    template <class T>
    void Insert(const tArray<T*>& entries, int index)
    {
        if ((index + 1) * 2 > m_Slots.count)
            Rebuild(entries, index);
        Place(entries, index);
    }

    // A table large enough for entries [0, end) and more, holding them.
    template <class T>
    void Rebuild(const tArray<T*>& entries, int end)
    {
        int size = kIndexFrom * 4;
        while (size < (end + 1) * 4)
            size *= 2;
        m_Slots.SetCount(size);
        for (int& slot : m_Slots)
            slot = 0;
        for (int i = 0; i < end; ++i)
            Place(entries, i);
    }

    template <class T>
    void Place(const tArray<T*>& entries, int index)
    {
        const CString& name = entries[index]->Name();
        int slot = Slot(Hash(name.GetString(), name.GetLength()));
        for (; m_Slots[slot] != 0; slot = Next(slot))
        {
            if (SameName(entries[m_Slots[slot] - 1]->Name(), name))
                return; // the earlier entry of that name stays the one found
        }
        m_Slots[slot] = index + 1;
    }

    static uint32_t Hash(const char* name, int length = -1);
    static bool NamesMatch(const CString& stored, const char* wanted);
    // Equal once upper-cased, every byte counting (NUL bytes too).
    static bool SameName(const CString& a, const CString& b);
    int Slot(uint32_t hash) const { return static_cast<int>(hash & static_cast<uint32_t>(m_Slots.count - 1)); }
    int Next(int slot) const { return (slot + 1) & (m_Slots.count - 1); }

    tArray<int> m_Slots; // entry number + 1; 0 for a free slot
    int m_Indexed = 0;
};

class cIAItem
{
public:
    struct cValue
    {
        CString text;  // empty for a number
        float number = 0.0f;
        bool isNumber = false;
    };

    explicit cIAItem(const CString& name) : m_Name(name) {}
    virtual ~cIAItem();

    cIAItem(const cIAItem&) = delete;
    cIAItem& operator=(const cIAItem&) = delete;

    CString GetName() const { return m_Name; }
    const CString& Name() const { return m_Name; }

    int GetValueCount() const { return m_Values.count; }
    // Value i, or null past the count.
    const cValue* GetValue(int i) const { return InRange(i) ? &m_Values[i] : nullptr; }
    // False, 0 and the empty text for a value past the count.
    bool IsNumber(int i) const { return InRange(i) && m_Values[i].isNumber; }
    float GetNumber(int i) const { return InRange(i) ? m_Values[i].number : 0.0f; }
    CString GetString(int i) const { return InRange(i) ? m_Values[i].text : CString(); }

    void AddString(const CString& text);
    void AddNumber(float number);
    // Room for `count` values in all, so that adding them allocates once.
    void ReserveValues(int count);

    // Same name (case counts), same number of values, equal values in order;
    // a number never equals a text.
    bool IsEqual(const cIAItem& other) const;

private:
    // Most items hold a handful of values.
    static constexpr int kInitialValueCapacity = 4;

    bool InRange(int i) const { return i >= 0 && i < m_Values.count; }
    cValue* AddValue();

    CString m_Name;
    tArray<cValue> m_Values;
};

class cIASection
{
public:
    // The name every root section carries.
    static constexpr const char* kRootName = "Root";
    // How deep the readers let sections nest, far deeper than any document
    // goes: it keeps a hostile file from exhausting the stack of the code
    // that walks trees recursively.
    static constexpr int kMaxDepth = 1024;

    // An empty root section.
    explicit cIASection(cInfAnalyzer* owner);
    cIASection(const CString& name, cIASection* parent, cInfAnalyzer* owner);
    // Deletes the items and subsections, the whole subtree.
    virtual ~cIASection();

    cIASection(const cIASection&) = delete;
    cIASection& operator=(const cIASection&) = delete;

    // A new item of that name with no values.
    cIAItem* AddItem(const CString& name);
    // A new subsection named `name` trimmed of blanks; its parent stays null.
    cIASection* AddSection(const CString& name);
    // The text parser's form: the name as given, the parent set to this.
    cIASection* AddChildSection(const CString& name);

    // The first entry of that name (ASCII letters in any case), or null.
    cIAItem* GetItem(const char* name) const;
    cIASection* GetSection(const char* name) const;
    bool HasItem(const char* name) const { return GetItem(name) != nullptr; }
    bool HasSection(const char* name) const { return GetSection(name) != nullptr; }

    CString GetName() const { return m_Name; }
    const CString& Name() const { return m_Name; }
    cIASection* GetParent() const { return m_Parent; }
    cInfAnalyzer* GetOwner() const { return m_Owner; }

    // Positional access in insertion order; null past the count.
    int GetItemCount() const { return m_Items.count; }
    cIAItem* GetItemAt(int i) const { return i >= 0 && i < m_Items.count ? m_Items[i] : nullptr; }
    int GetSectionCount() const { return m_Sections.count; }
    cIASection* GetSectionAt(int i) const { return i >= 0 && i < m_Sections.count ? m_Sections[i] : nullptr; }

    // Same name (case counts), and equal items and subsections at every index.
    bool IsEqual(const cIASection& other) const;

private:
    CString m_Name;
    cIASection* m_Parent = nullptr; // borrowed
    cInfAnalyzer* m_Owner = nullptr; // borrowed
    tArray<cIAItem*> m_Items; // owned
    tArray<cIASection*> m_Sections; // owned
    mutable cInfNameIndex m_ItemIndex;
    mutable cInfNameIndex m_SectionIndex;
};

// True when the two names are equal once ASCII letters are upper-cased: the
// comparison behind every lookup of an item or section by name.
bool InfNamesMatch(const CString& stored, const char* wanted);
