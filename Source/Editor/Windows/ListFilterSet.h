// cListFilterSet: the named class filters of the prototype and entity lists,
// chosen from their Filter submenu. A list hides an object when the chosen
// filter list matches it, so "Units" shows units only and "Units+Waypoints"
// units and waypoints; "All" (an empty list, which matches nothing) shows
// everything.
#pragma once

#include "Common/Reflection/ObjectFilter.h"

#include <memory>
#include <vector>

class CMenu;

class cListFilterSet
{
public:
    // Commands 2000 + index choose filter `index`.
    static constexpr unsigned kFirstCommand = 2000;
    static constexpr unsigned kLastCommand = 2020;

    cListFilterSet();
    cListFilterSet(const cListFilterSet&) = delete;
    cListFilterSet& operator=(const cListFilterSet&) = delete;

    int GetCount() const { return static_cast<int>(m_Lists.size()); }
    // Null past the end.
    cObjectFilters* GetFilters(int index) const;
    const char* GetName(int index) const;

    // A "Filter" submenu of the first `count` lists, checkable.
    void AppendMenu(CMenu& menu, int count) const;
    // Checks the item of the chosen list, unchecks the others.
    void CheckMenu(CMenu& menu, const cObjectFilters* chosen) const;

private:
    struct cNamedFilters
    {
        const char* name;
        std::unique_ptr<cObjectFilters> filters;
    };

    std::vector<std::unique_ptr<cObjectClassFilter>> m_ClassFilters;
    std::vector<cNamedFilters> m_Lists;
};
