/*
 * Moves a child between parents' lists and climbs the parent chain to find the owning model.
 */
#include "Common/Scene/Roots/ParentedRoot.h"

#include "Common/Scene/Roots/Parent.h"

void cParentedRoot::SetParent(cParent* parent)
{
    if (parent == m_Parent)
        return;
    if (m_Parent)
        m_Parent->RemoveChild(*this);
    m_Parent = parent;
    if (m_Parent)
        m_Parent->AddChild(*this);
    // Runs last, so an override already sees the new parent.
    OnParentChanged();
}

cModel* cParentedRoot::FindOwnerModel() const
{
    for (cParent* ancestor = m_Parent; ancestor; ancestor = ancestor->GetOwnParent())
    {
        if (cModel* model = ancestor->AsModel())
            return model;
    }
    return nullptr;
}
