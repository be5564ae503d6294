/*
 * Plays named model animations through one animator and one pose. The pose is made by the first
 * play that finds a model and is dropped with the animator on a model refresh.
 */
#include "Game/Entities/AnimatedEntity.h"

#include "Common/Prism/ModelPose.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cAnimatedEntity);

namespace
{
// The visual server's every-frame slot.
constexpr int kAnimatorSlot = 0;
} // namespace

cAnimatedEntity::cAnimatedEntity() : m_Animator(std::make_unique<cPrismModelAnimator>(kAnimatorSlot, false)) {}

cAnimatedEntity::~cAnimatedEntity() = default;

void cAnimatedEntity::RefreshModel()
{
    // Replaced before the pose is freed, because the old tracks were given its raw pointer.
    m_Animator = std::make_unique<cPrismModelAnimator>(kAnimatorSlot, false);
    m_Pose.reset();
    cVulnerableEntity::RefreshModel();
}

void cAnimatedEntity::PlayAnimation(const CString& name)
{
    if (!m_Pose && GetModel())
        m_Pose = std::make_unique<cModelPose>(*GetModel());
    if (!m_Pose || name.IsEmpty())
        return;
    // Names compare without case, so "OPEN" after "Open" adds no second track.
    bool defined = false;
    for (int i = 0; i < m_Animator->GetDefinitionCount() && !defined; ++i)
        defined = m_Animator->GetDefinition(i).name.CompareNoCase(name) == 0;
    if (!defined)
        m_Animator->AddAnimation(m_Pose.get(), name, CString(), cPrismModelAnimator::ePlayOnce, false);
    m_Animator->PlayTrack(name);
}
