// cBaseMotivator: the definition side of animation. An animatable
// definition (node, camera, flare) carries the keyframer definition that
// moves it, null when it is not animated, and its hidden flag.
#pragma once

#include "Common/Reflection/Root.h"

#include <cstdint>

class cBaseMover;

class cBaseMotivator : public cRoot
{
    DECLARE_TAGS(cBaseMotivator, cRoot);

public:
    cBaseMover* GetBaseKeyframer() const { return m_BaseKeyframer; }
    void SetBaseKeyframer(cBaseMover* keyframer) { m_BaseKeyframer = keyframer; }
    bool IsHidden() const { return m_Hidden != 0; }
    void SetHiddenFlag(bool hidden) { m_Hidden = hidden ? 1 : 0; }

private:
    cBaseMover* m_BaseKeyframer = nullptr;
    uint8_t m_Hidden = 0;
};
