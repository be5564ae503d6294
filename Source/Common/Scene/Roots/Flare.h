// The lens-flare definition cBaseFlare and instance cFlare, declared by their
// bases and kinds. The flare definition leaves its motivator out of its
// kind list; the flare instance lists it.
#pragma once

#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/Scene/Roots/BaseMotivator.h"
#include "Common/Scene/Roots/Motivator.h"

class cBaseFlare : public cBase3dRoot, public cBaseMotivator
{
    DECLARE_TAGS(cBaseFlare, cBase3dRoot);

public:
    using cBase3dRoot::cBase3dRoot;
    void Destruct() override { cBase3dRoot::Destruct(); }
};

class cFlare : public cSceneDepender3dRoot, public cMotivator
{
    DECLARE_TAGS(cFlare, cSceneDepender3dRoot, cMotivator);

public:
    void Destruct() override { cSceneDepender3dRoot::Destruct(); }
};
