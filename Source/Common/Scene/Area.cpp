#include "Common/Scene/Area.h"

#include "Common/Scene/Light.h"
#include "Common/Scene/Roots/Model.h"

#include <algorithm>

void cArea::CountAbove(int change)
{
    for (cArea* area = GetParent(); area; area = area->GetParent())
        area->m_SubtreeObjectCount += change;
}

void cArea::AddObject(c3dRoot& object)
{
    if (object.IsKindOf(cModel::GetTag()))
        m_Models.Add(static_cast<c3dNode&>(object).AsModel());
    else if (object.IsKindOf(cLight::GetTag()))
        m_Lights.Add(&static_cast<cLight&>(object));
    else
        return;
    CountAbove(1);
}

void cArea::RemoveObject(c3dRoot& object)
{
    bool removed = false;
    if (object.IsKindOf(cModel::GetTag()))
        removed = m_Models.RemoveFirst(static_cast<c3dNode&>(object).AsModel());
    else if (object.IsKindOf(cLight::GetTag()))
        removed = m_Lights.RemoveFirst(&static_cast<cLight&>(object));
    if (removed)
        CountAbove(-1);
}

cSector::cSector(cArea* parent) : m_Parent(parent) { m_Parent->m_Children.Add(this); }

cSector::~cSector() { m_Parent->m_Children.RemoveFirst(this); }

void cSector::ExtendBounds(const tVec3<float>& min, const tVec3<float>& max)
{
    m_Min = {std::min(m_Min.x, min.x), std::min(m_Min.y, min.y), std::min(m_Min.z, min.z)};
    m_Max = {std::max(m_Max.x, max.x), std::max(m_Max.y, max.y), std::max(m_Max.z, max.z)};
    m_Parent->ExtendBounds(m_Min, m_Max);
}
