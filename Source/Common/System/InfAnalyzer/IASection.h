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

class cInfAnalyzer;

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
};

// True when the two names are equal once ASCII letters are upper-cased: the
// comparison behind every lookup of an item or section by name.
bool InfNamesMatch(const CString& stored, const char* wanted);
