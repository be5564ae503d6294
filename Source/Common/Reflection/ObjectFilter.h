// Object filters: tests that pick objects, and sets of them combined by
// "any" or "all". Named collections use them to leave objects out of saves
// and name lists, the editor's object lists to show a selection of objects.
// Neither a filter set nor its users own the filters.
#pragma once

#include "Common/System/Array.h"

class cClass;
class cObject;

class cObjectFilter
{
public:
    virtual ~cObjectFilter() = default;
    virtual bool Accept(const cObject* object) const = 0;
};

// Mode not 0 accepts the objects of the class or derived from it; mode 0 the
// others. A null object is accepted by neither mode.
class cObjectClassFilter : public cObjectFilter
{
public:
    cObjectClassFilter(const cClass* metaclass, int mode) : m_Class(metaclass), m_Mode(mode) {}
    bool Accept(const cObject* object) const override;

private:
    const cClass* m_Class;
    int m_Mode;
};

class cObjectFilters
{
public:
    cObjectFilters() = default;
    virtual ~cObjectFilters() = default;

    virtual void SetMatchAny(bool matchAny) { m_MatchAny = matchAny; }
    virtual bool& MatchAny() { return m_MatchAny; }

    // An empty set matches nothing. Match-any: some filter accepts the object;
    // otherwise every filter accepts it.
    bool Matches(const cObject* object) const;

    // Appends the filter and switches to match-any.
    void AddFilter(cObjectFilter* filter);
    // Takes out the first entry equal to the filter, the last entry moving
    // into its place; a filter not in the set changes nothing.
    void RemoveFilter(cObjectFilter* filter);
    void RemoveAll() { m_Filters.FreeToEmpty(); }

    int GetCount() const { return m_Filters.count; }

private:
    tArray<cObjectFilter*> m_Filters; // not owned
    bool m_MatchAny = true;
};
