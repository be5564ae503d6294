/*
 * Keeps the models and lights of an area in separate lists and the object counts of the areas
 * above in step with them. Adding and removing both go through WithList, which picks the list by
 * the object's kind, and then walk the parent chain. Sectors form that chain by entering and
 * leaving their parent's child list.
 */
#include "Common/Scene/Area.h"

#include "Common/Scene/Light.h"
#include "Common/Scene/LightContainer.h"
#include "Common/Scene/Roots/Model.h"

#include <algorithm>

void cArea::CountAbove(int change)
{
    // Starts at the parent: an area's own objects are not part of its subtree count.
    for (cArea* area = GetParent(); area; area = area->GetParent())
        area->m_SubtreeObjectCount += change;
}

// Calls `action` with the list of the object's kind (models, lights) and
// the object as that list's type; false for other kinds, else the action's
// answer.
template <class tAction>
bool cArea::WithList(c3dRoot& object, tAction action)
{
    if (object.IsKindOf(cModel::GetTag()))
        return action(m_Models, static_cast<c3dNode&>(object).AsModel());
    if (object.IsKindOf(cLight::GetTag()))
        return action(m_Lights, &static_cast<cLight&>(object));
    return false;
}

void cArea::AddObject(c3dRoot& object)
{
    if (WithList(object, [](auto& list, auto* typed) { return list.Add(typed) >= 0; }))
        CountAbove(1);
}

void cArea::RemoveObject(c3dRoot& object)
{
    // The counts fall only when an entry was really removed, so removing an object twice cannot
    // unbalance them.
    if (WithList(object, [](auto& list, auto* typed) { return list.RemoveFirst(typed); }))
        CountAbove(-1);
}

// The parent must not be null and must outlive the sector, whose destructor uses it again.
cSector::cSector(cArea* parent) : m_Parent(parent) { m_Parent->m_Children.Add(this); }

cSector::~cSector() { m_Parent->m_Children.RemoveFirst(this); }

void cSector::ExtendBounds(const tVec3<float>& min, const tVec3<float>& max)
{
    m_Min = {std::min(m_Min.x, min.x), std::min(m_Min.y, min.y), std::min(m_Min.z, min.z)};
    m_Max = {std::max(m_Max.x, max.x), std::max(m_Max.y, max.y), std::max(m_Max.z, max.z)};
    // Passes on the grown bounds, so the box travels upward until an area whose ExtendBounds does
    // nothing.
    m_Parent->ExtendBounds(m_Min, m_Max);
}

cLightContainer* cSector::CreateLightContainer() { return new cEffectiveLights; }
