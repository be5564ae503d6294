// Enumeration attributes (property attribute 2): the values a property may
// take, as a text the editor turns into a drop-down list and that screens and
// script descriptions turn an int value back into its name with.
//
// The text is a list of entries, each followed (or preceded) by "|"; empty
// entries count for nothing. An entry is a plain name, "value;shown text",
// or "#value;shown text" where an int property's value is a decimal number:
//
//     "#0;0 - Idle|#1;1 - Moving|"      (int values, most kinds)
//     "#cold;Cold water|"               (String values)
//
// The kinds that list game data (prototypes, squads) ask the game through
// cEnumSources, which the game installs once its data is loaded; the other
// enumerations of the program belong to the code that owns their values.
#pragma once

#include "Common/Reflection/Attribute.h"
#include "Common/System/Array.h"

class cNamedObject;
class cNamedObjectCollection;
class cObjectFilters;

class cEnumAttribute : public cAttribute
{
    DECLARE_CLASS(cEnumAttribute, cAttribute);

public:
    cEnumAttribute() = default;

    // The text; the base's is empty.
    virtual CString GetText() const;
    // The text for the object being edited; the base answers GetText().
    virtual CString GetText(const cObject* object) const;
};

// Names objects of a named collection; adds nothing to the base.
class cNamedCollectionEnumAttribute : public cEnumAttribute
{
};

// The class tree under a root class: the root's name, then "|" and the tree
// of each class derived from it, in the order their metaclasses were made.
class cSimpleClassEnumAttribute : public cEnumAttribute
{
public:
    // withoutRoot drops the root itself: the text after the first bar.
    cSimpleClassEnumAttribute(cClass* root, bool withoutRoot) : m_Root(root), m_WithoutRoot(withoutRoot) {}
    using cEnumAttribute::GetText;
    CString GetText() const override;

private:
    cClass* m_Root; // not owned
    bool m_WithoutRoot;
};

// "|" and then the name of every prototype followed by "|".
class cPrototypeEnumAttribute : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// As cPrototypeEnumAttribute, only the prototypes of units.
class cUnitPrototypeEnumAttribute : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// Every squad name of the game followed by "|".
class cSquadEnumAttribute : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// What the enumerations of game data need of the game.
class cEnumSources
{
public:
    virtual ~cEnumSources() = default;
    // The prototype library; null while none is loaded.
    virtual const cNamedObjectCollection* GetPrototypes() const = 0;
    // The metaclass of units (the unit-prototype kind lists its descendants).
    virtual cClass* GetUnitClass() const = 0;
    // The names of the game's squads, in the squad list's order.
    virtual void GetSquadNames(tArray<CString>& names) const = 0;
};

// Installs the game's sources (not owned; null removes them) and returns the
// previous ones. Without sources the lists are empty.
const cEnumSources* SetEnumSources(const cEnumSources* sources);

// The class-tree text of a class.
CString GetClassTreeText(const cClass* root);

// One entry of an enumeration of int values.
struct cEnumEntry
{
    int value;
    const char* name;
};

// "#v;v - name|" for each entry in order.
CString MakeValuedEnumText(const cEnumEntry* entries, int count);
template <int N>
CString MakeValuedEnumText(const cEnumEntry (&entries)[N])
{
    return MakeValuedEnumText(entries, N);
}

// "#v;v - label|" for each label in order, the value v counting from 0;
// `quoted` encloses each label in double quotes.
CString MakeNumberedEnumText(const char* const* labels, int count, bool quoted);

// The shown text of the entry whose value (atoi-style, after one leading "#")
// equals the number; the empty text when none does.
CString FindEnumEntryText(const CString& text, int number);

// The shown text of the int property's current value by its enumeration;
// "<unknown>" for a null object, a missing or non-int property, or one
// without an enumeration.
CString GetEnumPropertyText(const cObject* object, const CString& propertyName);
