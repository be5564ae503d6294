// The class filter and filter sets.
#include "Common/Reflection/ObjectFilter.h"

#include "Common/Reflection/Class.h"

bool cObjectClassFilter::Accept(const cObject* object) const
{
    if (!object)
        return false;
    const bool derived = cClass::IsDerivedFrom(m_Class, object->GetClass());
    return m_Mode != 0 ? derived : !derived;
}

bool cObjectFilters::Matches(const cObject* object) const
{
    if (m_Filters.count == 0)
        return false;
    for (const cObjectFilter* filter : m_Filters)
    {
        // The first filter that answers m_MatchAny settles the result. With answers true, false,
        // match-any returns true at the first filter and match-all returns false at the second.
        if (filter->Accept(object) == m_MatchAny)
            return m_MatchAny;
    }
    return !m_MatchAny;
}

void cObjectFilters::AddFilter(cObjectFilter* filter)
{
    m_Filters.Add(filter);
    m_MatchAny = true;
}

void cObjectFilters::RemoveFilter(cObjectFilter* filter)
{
    for (int i = 0; i < m_Filters.count; ++i)
    {
        if (m_Filters[i] == filter)
        {
            m_Filters.RemoveAt(i, false);
            // One removal ends the search, so a filter that was added twice stays in the set once.
            return;
        }
    }
}
