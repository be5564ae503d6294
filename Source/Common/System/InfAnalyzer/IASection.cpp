// The .inf document model's sections and items (see IASection.h).
#include "Common/System/InfAnalyzer/IASection.h"

#include <cstring>

namespace
{
// Changes only a to z, whatever the C locale, so bytes of accented letters must match exactly.
char UpperAscii(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool SameText(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0;
}

// Numbers compare with ==, so 0.0 equals -0.0, while a NaN makes an item unequal even to itself.
bool SameValue(const cIAItem::cValue& a, const cIAItem::cValue& b)
{
    if (a.isNumber != b.isNumber)
        return false;
    return a.isNumber ? a.number == b.number : SameText(a.text, b.text);
}

// Trim: white space as the C runtime's isspace knows it, on both sides.
CString TrimBlanks(const CString& name)
{
    CString trimmed(name);
    trimmed.Trim(" \t\n\v\f\r");
    return trimmed;
}
} // namespace

// A negative length reads up to the NUL, otherwise exactly `length` bytes count. The folding must
// stay the same as in InfNamesMatch and SameName: names they hold equal have to start probing at
// the same slot, or a lookup misses its entry.
uint32_t cInfNameIndex::Hash(const char* name, int length)
{
    uint32_t hash = 2166136261u; // FNV-1a over the upper-cased bytes
    for (int i = 0; length < 0 ? name[i] != '\0' : i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(UpperAscii(name[i]))) * 16777619u;
    return hash;
}

bool cInfNameIndex::NamesMatch(const CString& stored, const char* wanted)
{
    return InfNamesMatch(stored, wanted);
}

bool cInfNameIndex::SameName(const CString& a, const CString& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    const char* x = a.GetString();
    const char* y = b.GetString();
    for (int i = 0; i < a.GetLength(); ++i)
    {
        if (UpperAscii(x[i]) != UpperAscii(y[i]))
            return false;
    }
    return true;
}

bool InfNamesMatch(const CString& stored, const char* wanted)
{
    const int length = stored.GetLength();
    const char* text = stored.GetString();
    // A shorter `wanted` ends the loop at its NUL, before anything beyond is read: stored "Tank"
    // against "TAN" fails at i = 3. Against "TANKS" all four letters match, and the final test
    // fails on the 'S'.
    for (int i = 0; i < length; ++i)
    {
        if (wanted[i] == '\0' || UpperAscii(text[i]) != UpperAscii(wanted[i]))
            return false;
    }
    return wanted[length] == '\0';
}

cIAItem::~cIAItem() = default;

// The slot's earlier content doesn't matter, because both callers set all three fields.
cIAItem::cValue* cIAItem::AddValue()
{
    // Applies only while nothing is allocated, so a capacity chosen through ReserveValues stands.
    if (m_Values.capacity == 0)
        m_Values.SetCapacity(kInitialValueCapacity);
    return m_Values.AddSlot();
}

void cIAItem::ReserveValues(int count)
{
    if (count > m_Values.capacity)
        m_Values.SetCapacity(count);
}

void cIAItem::AddString(const CString& text)
{
    cValue* value = AddValue();
    value->text = text;
    value->number = 0.0f;
    value->isNumber = false;
}

void cIAItem::AddNumber(float number)
{
    cValue* value = AddValue();
    value->text.Empty();
    value->number = number;
    value->isNumber = true;
}

bool cIAItem::IsEqual(const cIAItem& other) const
{
    if (!SameText(m_Name, other.m_Name) || m_Values.count != other.m_Values.count)
        return false;
    for (int i = 0; i < m_Values.count; ++i)
    {
        if (!SameValue(m_Values[i], other.m_Values[i]))
            return false;
    }
    return true;
}

cIASection::cIASection(cInfAnalyzer* owner) : m_Name(kRootName), m_Owner(owner) {}

// Only records the parent; entering the section in the parent's list, which owns it, is left to
// AddChildSection.
cIASection::cIASection(const CString& name, cIASection* parent, cInfAnalyzer* owner)
    : m_Name(name), m_Parent(parent), m_Owner(owner)
{
}

cIASection::~cIASection()
{
    // Deleting a subsection runs this destructor again, so the recursion goes as deep as the
    // sections nest.
    m_Items.DeleteAll();
    m_Sections.DeleteAll();
}

cIAItem* cIASection::AddItem(const CString& name)
{
    cIAItem* item = new cIAItem(name);
    m_Items.Add(item);
    return item;
}

cIASection* cIASection::AddSection(const CString& name)
{
    cIASection* section = new cIASection(TrimBlanks(name), nullptr, m_Owner);
    m_Sections.Add(section);
    return section;
}

cIASection* cIASection::AddChildSection(const CString& name)
{
    cIASection* section = new cIASection(name, this, m_Owner);
    m_Sections.Add(section);
    return section;
}

cIAItem* cIASection::GetItem(const char* name) const
{
    // The index keeps positions in m_Items, so items may only be appended and never renamed,
    // removed or reordered. The call is const yet can extend the index, so threads sharing a
    // section need a lock even for lookups.
    return m_ItemIndex.Find(m_Items, name);
}

cIASection* cIASection::GetSection(const char* name) const
{
    return m_SectionIndex.Find(m_Sections, name);
}

// Order matters: the same items in another sequence compare unequal. Parent and owner are left
// out, so trees from different documents can be equal.
bool cIASection::IsEqual(const cIASection& other) const
{
    if (!SameText(m_Name, other.m_Name) || m_Items.count != other.m_Items.count ||
        m_Sections.count != other.m_Sections.count)
        return false;
    for (int i = 0; i < m_Items.count; ++i)
    {
        if (!m_Items[i]->IsEqual(*other.m_Items[i]))
            return false;
    }
    for (int i = 0; i < m_Sections.count; ++i)
    {
        if (!m_Sections[i]->IsEqual(*other.m_Sections[i]))
            return false;
    }
    return true;
}
