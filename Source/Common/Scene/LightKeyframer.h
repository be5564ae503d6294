// The players a light's motivator gets for its keyframer definition: one
// kind per light kind that can carry one (directional, point, spot). Lights
// are not animated by keys, so they play nothing and are never copied.
#pragma once

#include "Common/Scene/Keyframer.h"

class cLightKeyframer : public cKeyframer
{
    DECLARE_TAGS(cLightKeyframer, cKeyframer);

public:
    using cKeyframer::cKeyframer;

    // The player of a light kind (eLightType) for a keyframer definition;
    // null without a definition and for the simulated point light.
    static cLightKeyframer* CreateFor(cBaseMover* definition, int lightType);

    void Blend(int, float, int, float, float) override {}
    void Evaluate(int, float) override {}
    cMover* Clone() const override { return nullptr; }
};

class cDirectionalLightKeyframer : public cLightKeyframer
{
    DECLARE_TAGS(cDirectionalLightKeyframer, cLightKeyframer);

public:
    using cLightKeyframer::cLightKeyframer;
};

class cPointLightKeyframer : public cLightKeyframer
{
    DECLARE_TAGS(cPointLightKeyframer, cLightKeyframer);

public:
    using cLightKeyframer::cLightKeyframer;
};

class cSpotLightKeyframer : public cLightKeyframer
{
    DECLARE_TAGS(cSpotLightKeyframer, cLightKeyframer);

public:
    using cLightKeyframer::cLightKeyframer;
};
