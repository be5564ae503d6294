/*
 * Builds the filter lists once, in the constructor, and ties them to menu commands by index.
 * m_ClassFilters owns the class filters and the lists take plain pointers to them, because one
 * filter can serve several lists. An index means the same list in m_Lists, in kFilterMenuLabels
 * and in the command number, so the three must keep one order.
 */
#include "Editor/Windows/ListFilterSet.h"

#include "Game/Entities/Squad.h"
#include "Game/Entities/Structure.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Vegetable.h"
#include "Game/Entities/Waypoint.h"
#include "Platform/Framework/Menu.h"

namespace
{
// The class filters accept what is not of their class.
constexpr int kNotOfClass = 0;
// The Filter submenu's items, in the lists' order.
constexpr const char* kFilterMenuLabels[] = {"All", "Units", "Squads", "Structures", "Vegetation", "Units+Waypoints",
                                             "Waypoints"};
} // namespace

cListFilterSet::cListFilterSet()
{
    // The order here fixes the indices used below: 0 is units, 4 is waypoints.
    const cClass* classes[] = {cUnit::GetStaticClass(), cSquad::GetStaticClass(), cStructure::GetStaticClass(),
                               cVegetable::GetStaticClass(), cWaypoint::GetStaticClass()};
    for (const cClass* metaclass : classes)
        m_ClassFilters.push_back(std::make_unique<cObjectClassFilter>(metaclass, kNotOfClass));
    cObjectClassFilter* const notUnit = m_ClassFilters[0].get();
    cObjectClassFilter* const notWaypoint = m_ClassFilters[4].get();
    const auto add = [this](const char* name, std::initializer_list<cObjectClassFilter*> filters, bool matchAny) {
        auto list = std::make_unique<cObjectFilters>();
        for (cObjectClassFilter* filter : filters)
            list->AddFilter(filter);
        list->SetMatchAny(matchAny);
        m_Lists.push_back({name, std::move(list)});
    };
    add("All", {}, true);
    add("Units", {notUnit}, true);
    add("Squads", {m_ClassFilters[1].get()}, true);
    add("Structures", {m_ClassFilters[2].get()}, true);
    add("Vegetables", {m_ClassFilters[3].get()}, true);
    // Both filters must match before an object is hidden. With matchAny a unit would be hidden for
    // not being a waypoint, and a waypoint for not being a unit.
    add("Units+Waypoints", {notWaypoint, notUnit}, false);
    add("Waypoints", {notWaypoint}, false);
}

cObjectFilters* cListFilterSet::GetFilters(int index) const
{
    return index >= 0 && index < GetCount() ? m_Lists[size_t(index)].filters.get() : nullptr;
}

const char* cListFilterSet::GetName(int index) const { return index >= 0 && index < GetCount() ? m_Lists[size_t(index)].name : ""; }

void cListFilterSet::AppendMenu(CMenu& menu, int count) const
{
    CMenu& filter = menu.AppendPopup("Filter");
    // The text comes from kFilterMenuLabels, not GetName: index 3 reads "Vegetation" here but is
    // named "Vegetables". A count past the last list is cut off.
    for (int i = 0; i < count && i < GetCount(); ++i)
        filter.AppendItem(kFirstCommand + unsigned(i), kFilterMenuLabels[i], true);
}

void cListFilterSet::CheckMenu(CMenu& menu, const cObjectFilters* chosen) const
{
    // Lists are compared by address, so a null choice leaves every item unchecked.
    for (int i = 0; i < GetCount(); ++i)
        menu.CheckItem(kFirstCommand + unsigned(i), GetFilters(i) == chosen);
}
