// cMotivator: the instance side of animation. Every animatable instance
// (node, camera, light, flare) is a target its keyframer instance drives
// through these operations.
#pragma once

#include "Common/Reflection/Root.h"

#include <cstdint>

class cMover;
struct Matrix4;

class cMotivator : public cRoot
{
    DECLARE_TAGS(cMotivator, cRoot);

public:
    virtual void SetAnimation(int section, float time, float speed) = 0;
    virtual void SetTransform(const Matrix4& matrix) = 0;
    virtual void SetHidden(bool hidden) { m_Hidden = hidden ? 1 : 0; }
    virtual void Invalidate() = 0;

    cMover* GetKeyframer() const { return m_Keyframer; }
    void SetKeyframer(cMover* keyframer) { m_Keyframer = keyframer; }
    bool IsHidden() const { return m_Hidden != 0; }

private:
    cMover* m_Keyframer = nullptr;
    uint8_t m_Hidden = 0;
    uint8_t m_SecondFlag = 0;
};
