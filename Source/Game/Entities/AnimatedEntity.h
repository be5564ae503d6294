// cAnimatedEntity: a vulnerable entity whose model plays its own key-frame
// animations when the level's scripts ask ("Entity.PlayAnim"): a door, a
// bridge, a flag. Each animation becomes one track of the entity's
// animator, which poses the model every frame while it runs.
#pragma once

#include "Game/Entities/VulnerableEntity.h"

#include <memory>

class cModelPose;
class cPrismModelAnimator;

class cAnimatedEntity : public cVulnerableEntity
{
    DECLARE_CLASS(cAnimatedEntity, cVulnerableEntity);

public:
    cAnimatedEntity();
    ~cAnimatedEntity() override;
    cAnimatedEntity(const cAnimatedEntity&) = delete;
    cAnimatedEntity& operator=(const cAnimatedEntity&) = delete;

    // (Re)starts the model's animation section of that name, forwards. The
    // track is defined on the first call for a name only; nothing without
    // a model, an empty name or a model without that section.
    void PlayAnimation(const CString& name);

    const cPrismModelAnimator& GetAnimator() const { return *m_Animator; }

    // The animator's tracks end with the model they pose.
    void RefreshModel() override;

private:
    std::unique_ptr<cPrismModelAnimator> m_Animator;
    std::unique_ptr<cModelPose> m_Pose;
};
