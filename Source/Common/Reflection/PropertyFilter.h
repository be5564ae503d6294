// Property filters: tests that pick properties by their attributes.
//
// The object serializer leaves out the properties that any filter of its list
// accepts, and so does CopyObjectProperties; the editor's property windows
// hide them. A filter list does not own its filters: they are members or
// locals of the code that fills the list.
//
//     cPropertySimpleAttributeFilter notStored(kAttrNotStored, 1);
//     cPropertyTypeAttributeFilter levelOnly(kAttrStorage, kStoreLevel, 0);
//     serializer.AddFilter(&notStored);   // never write properties marked 6
//     serializer.AddFilter(&levelOnly);   // write only those stored with a level
#pragma once

#include "Common/System/Array.h"

#include <cstdint>

class cProperty;

class cPropertyFilter
{
public:
    virtual ~cPropertyFilter() = default;
    virtual bool Accept(const cProperty* property) const = 0;
};

using tPropertyFilterList = tArray<cPropertyFilter*>;

// Mode not 0 accepts the properties that have an attribute of the id; mode 0
// those that have none.
class cPropertySimpleAttributeFilter : public cPropertyFilter
{
public:
    cPropertySimpleAttributeFilter(int id, int mode) : m_Id(id), m_Mode(mode) {}
    bool Accept(const cProperty* property) const override;

private:
    int m_Id;
    int m_Mode;
};

// A property is matched when its attribute of the id (a cTypeAttribute)
// shares a bit with the mask. Invert 0 accepts the properties that are not
// matched (those without the attribute included); invert not 0 those that are.
class cPropertyTypeAttributeFilter : public cPropertyFilter
{
public:
    cPropertyTypeAttributeFilter(int id, uint32_t mask, int invert) : m_Id(id), m_Mask(mask), m_Invert(invert) {}
    bool Accept(const cProperty* property) const override;

private:
    int m_Id;
    uint32_t m_Mask;
    int m_Invert;
};

// True at the first filter that accepts the property; an empty list accepts nothing.
bool MatchesAnyPropertyFilter(const cProperty* property, const tPropertyFilterList& filters);

// Appends the filter.
void AddPropertyFilter(tPropertyFilterList& filters, cPropertyFilter* filter);
// Takes out the first entry equal to the filter, the last entry moving into
// its place; a filter not in the list changes nothing.
void RemovePropertyFilter(tPropertyFilterList& filters, cPropertyFilter* filter);
