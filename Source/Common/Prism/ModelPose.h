// cModelPose: a scene model as an animator sees it (cAnimatedModel): the
// model's animation markers and its posing. The screens' own models and the
// menu background's models play their tracks through it.
#pragma once

#include "Common/Prism/AnimatedModel.h"

class cModel;

class cModelPose : public cAnimatedModel
{
public:
    explicit cModelPose(cModel& model) : m_Model(model) {}

    int GetAnimationCount() const override;
    cMarker GetAnimationMarker(int index) const override;
    void SetAnimation(int index, float time, float rate) override;

    cModel& GetModel() const { return m_Model; }

private:
    cModel& m_Model;
};
