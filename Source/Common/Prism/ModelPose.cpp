/*
 * Forwards an animator's calls to one scene model, which it refers to without owning, and reports
 * no animations when that model has no definition.
 */
#include "Common/Prism/ModelPose.h"

#include "Common/Scene/Roots/Model.h"

int cModelPose::GetAnimationCount() const
{
    const cBaseModel* definition = m_Model.GetModelDefinition();
    return definition ? definition->GetMarkers().count : 0;
}

cAnimatedModel::cMarker cModelPose::GetAnimationMarker(int index) const
{
    const cAnimMarker marker = m_Model.GetAnimationMarker(index);
    return {marker.time, marker.name};
}

void cModelPose::SetAnimation(int index, float time, float rate) { m_Model.SetAnimation(index, time, rate); }
