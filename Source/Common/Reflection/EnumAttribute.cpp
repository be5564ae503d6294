// The enumeration attribute kinds and the readers of enumeration texts.
#include "Common/Reflection/EnumAttribute.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/DecimalText.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Reflection/ObjectFilter.h"

IMPLEMENT_CLASS(cEnumAttribute);

namespace
{
const cEnumSources* g_EnumSources = nullptr;

// What GetEnumPropertyText answers when it has no entry to look in.
const char* const kUnknownEnumText = "<unknown>";

// The part of `entry` from `start` up to the next ";" (or its end); `start`
// moves past that ";". Leading ";" are skipped.
CString NextPart(const CString& entry, int& start)
{
    while (start < entry.GetLength() && entry[start] == ';')
        ++start;
    int end = entry.Find(';', start);
    if (end < 0)
        end = entry.GetLength();
    const CString part = entry.Mid(start, end - start);
    // Steps past the ";" even when none was found. For "#1;1 - Moving" (13 characters) the first
    // call gives "#1" and start 3, the second "1 - Moving" and start 14, one beyond the end;
    // callers compare start with the length before reading on.
    start = end + 1;
    return part;
}

// The names of the installed prototype library that the filters do not
// match, "|" alone without one.
CString PrototypeNamesText(const cObjectFilters& filters)
{
    // Two things may be missing here, the sources and their library; both end in the same "|".
    const cNamedObjectCollection* prototypes = g_EnumSources ? g_EnumSources->GetPrototypes() : nullptr;
    return prototypes ? GetCollectionNamesText(*prototypes, filters) : CString("|");
}
} // namespace

CString cEnumAttribute::GetText() const { return CString(); }

// A kind whose text does not depend on the object overrides only the form without arguments and is
// still answered through this one.
CString cEnumAttribute::GetText(const cObject*) const { return GetText(); }

CString cSimpleClassEnumAttribute::GetText() const
{
    const CString tree = GetClassTreeText(m_Root);
    if (!m_WithoutRoot)
        return tree;
    // "Unit|Tank|Jeep" becomes "Tank|Jeep"; a root with no derived classes has no bar and gives
    // the empty text.
    const int bar = tree.Find('|');
    return bar < 0 ? CString() : tree.Mid(bar + 1);
}

CString cPrototypeEnumAttribute::GetText() const { return PrototypeNamesText(cObjectFilters()); }

CString cUnitPrototypeEnumAttribute::GetText() const
{
    // Without sources there is no unit class to build the filter from, so this leaves before
    // asking for it.
    if (!g_EnumSources)
        return PrototypeNamesText(cObjectFilters());
    // PrototypeNamesText drops what a filter matches, so the filter has to match everything but
    // units. It is declared before the list that takes its address and so outlives it.
    cObjectClassFilter notUnits(g_EnumSources->GetUnitClass(), 0);
    cObjectFilters filters;
    filters.AddFilter(&notUnits);
    return PrototypeNamesText(filters);
}

CString cSquadEnumAttribute::GetText() const
{
    tArray<CString> names;
    // With no sources the text stays empty, without the lone "|" of the prototype kinds.
    if (g_EnumSources)
        g_EnumSources->GetSquadNames(names);
    CString text;
    for (const CString& name : names)
        text += name + "|";
    return text;
}

const cEnumSources* SetEnumSources(const cEnumSources* sources)
{
    const cEnumSources* previous = g_EnumSources;
    g_EnumSources = sources;
    return previous;
}

CString GetClassTreeText(const cClass* root)
{
    CString text = root->GetName();
    // Depth first: a root A with children B and D, where B has a child C, gives "A|B|C|D", with no
    // bar at the end.
    for (const cClass* derived : root->GetDerivedClasses())
        text += "|" + GetClassTreeText(derived);
    return text;
}

CString MakeValuedEnumText(const cEnumEntry* entries, int count)
{
    CString text;
    // The value is written twice, once as the key to match and once as part of the shown text: {3,
    // "Idle"} gives "#3;3 - Idle|". A name must hold neither ";" nor "|", which FindEnumEntryText
    // takes as separators.
    for (int i = 0; i < count; ++i)
        text.AppendFormat("#%d;%d - %s|", entries[i].value, entries[i].value, entries[i].name);
    return text;
}

CString MakeNumberedEnumText(const char* const* labels, int count, bool quoted)
{
    CString text;
    for (int value = 0; value < count; ++value)
    {
        // Quotes go round the shown label only, so the key before the ";" reads the same in both
        // forms.
        if (quoted)
            text.AppendFormat("#%d;%d - \"%s\"|", value, value, labels[value]);
        else
            text.AppendFormat("#%d;%d - %s|", value, value, labels[value]);
    }
    return text;
}

CString FindEnumEntryText(const CString& text, int number)
{
    int position = 0;
    while (position < text.GetLength())
    {
        int end = text.Find('|', position);
        if (end < 0)
            end = text.GetLength();
        const CString entry = text.Mid(position, end - position);
        position = end + 1;
        if (entry.IsEmpty())
            continue;
        int start = 0;
        CString value = NextPart(entry, start);
        if (!value.IsEmpty() && value[0] == '#')
            value = value.Mid(1);
        // The first matching entry wins. An entry without ";", such as "7", leaves start at 2,
        // past its length of 1, and so has no shown text to give.
        if (ReadDecimalInt(value) == number)
            return start <= entry.GetLength() ? NextPart(entry, start) : CString();
    }
    return CString();
}

CString GetEnumPropertyText(const cObject* object, const CString& propertyName)
{
    if (!object)
        return kUnknownEnumText;
    const cProperty* property = object->GetClass()->FindProperty(propertyName);
    if (!property || property->GetType() != ePropertyInt)
        return kUnknownEnumText;
    // The cast is unchecked: whatever is stored under kAttrEnum has to be a cEnumAttribute.
    const auto* enumeration = static_cast<const cEnumAttribute*>(property->GetAttribute(kAttrEnum));
    if (!enumeration)
        return kUnknownEnumText;
    // A value that no entry lists gives the empty text, not "<unknown>".
    return FindEnumEntryText(enumeration->GetText(object), property->GetInt(object));
}
