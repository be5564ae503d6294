// The property filters and the operations on filter lists.
#include "Common/Reflection/PropertyFilter.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Property.h"

// Decides which properties a caller's filters pick out, by looking up one attribute per filter and
// combining the filters of a list with a logical OR.
bool cPropertySimpleAttributeFilter::Accept(const cProperty* property) const
{
    const bool present = property->GetAttribute(m_Id) != nullptr;
    return m_Mode != 0 ? present : !present;
}

bool cPropertyTypeAttributeFilter::Accept(const cProperty* property) const
{
    // The cast is unchecked, so the id must be one whose attributes are stored as cTypeAttribute.
    const auto* attribute = static_cast<const cTypeAttribute*>(property->GetAttribute(m_Id));
    const bool matched = attribute && (uint32_t(attribute->GetBits()) & m_Mask) != 0;
    return m_Invert != 0 ? matched : !matched;
}

bool MatchesAnyPropertyFilter(const cProperty* property, const tPropertyFilterList& filters)
{
    for (const cPropertyFilter* filter : filters)
    {
        if (filter->Accept(property))
            return true;
    }
    return false;
}

void AddPropertyFilter(tPropertyFilterList& filters, cPropertyFilter* filter) { filters.Add(filter); }

void RemovePropertyFilter(tPropertyFilterList& filters, cPropertyFilter* filter)
{
    for (int i = 0; i < filters.count; ++i)
    {
        if (filters[i] == filter)
        {
            // Stopping here removes one entry per call: a filter added twice stays in the list
            // once.
            filters.RemoveAt(i, false);
            return;
        }
    }
}
