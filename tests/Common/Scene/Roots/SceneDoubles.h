// Concrete instance kinds and a scene for the scene-root tests. Each
// instance counts the hooks the roots call on it; nodes clone through the
// manager copy, lights cannot be cloned (as the real lights). Lights and
// cameras are of the kinds the roots know them by (Kinds.h).
#pragma once

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Kinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SceneRegistry.h"
#include "Common/Scene/Roots/SpriteGroup.h"

#include <string>
#include <vector>

namespace scene_doubles
{
// Shared by every double: what happened, in order ("destruct node", ...).
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// The motivator operations no root test needs.
template <class tBase>
class tMotivated : public tBase
{
public:
    void SetAnimation(int, float, float) override {}
    void SetTransform(const Matrix4&) override {}
    void Invalidate() override {}
};

template <class tBase>
class tCountingHooks : public tBase
{
public:
    void OnParentChanged() override
    {
        ++parentChanges;
        tBase::OnParentChanged();
    }
    void OnWorldMatrixInvalidated() override
    {
        ++worldInvalidations;
        tBase::OnWorldMatrixInvalidated();
    }
    void InitFromBase(cBase3dRoot* definition) override
    {
        Events().push_back("init " + std::string(definition ? definition->GetName().GetString() : ""));
    }

    int parentChanges = 0;
    int worldInvalidations = 0;
};

// A node whose local matrix is a translation by `offset`.
class cNode : public tCountingHooks<tMotivated<c3dNode>>
{
public:
    explicit cNode(float x = 0) : offset(x) {}

    void UpdateLocalMatrix() override
    {
        m_Local = IdentityMatrix4;
        m_Local.m[3][0] = offset;
        m_LocalValid = 1;
    }
    void OnSceneChanged() override
    {
        ++sceneChanges;
        c3dNode::OnSceneChanged();
    }
    void Destruct() override
    {
        Events().push_back("destruct node");
        SetManager(nullptr);
        SetParent(nullptr);
        delete this;
    }
    c3dRoot* Clone() override
    {
        auto* copy = new cNode(offset);
        copy->CloneManagerFrom(*this);
        return copy;
    }

    float offset;
    int sceneChanges = 0;
};

class cModelNode : public tCountingHooks<tMotivated<cModel>>
{
public:
    void Destruct() override { delete this; }
    void UpdateHull() override {}
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }
};

class cSprites : public tCountingHooks<tMotivated<cSpriteGroup>>
{
public:
    void Destruct() override
    {
        Events().push_back("destruct sprites");
        SetManager(nullptr);
        delete this;
    }
};

class cPlainLight : public tCountingHooks<cSceneDepender3dRoot>
{
    DECLARE_TAGS_OF(cLightKind);

public:
    void Destruct() override
    {
        Events().push_back("destruct light");
        SetManager(nullptr);
        delete this;
    }
};

class cCameraParts : public c3dRoot, public cMotivator
{
};

class cView : public tCountingHooks<tMotivated<cCameraParts>>
{
    DECLARE_TAGS_OF(cCameraKind);
};

// A light definition of the kind the roots file lights by.
class cLightDefinition : public cBase3dRoot
{
    DECLARE_TAGS_OF(cBaseLightKind);

public:
    using cBase3dRoot::cBase3dRoot;
};

class cGlow : public tCountingHooks<tMotivated<cFlare>>
{
public:
    c3dRoot* Clone() override { return new cGlow; }
};

// Records registrations by instance.
class cScene : public iSceneRegistry
{
public:
    void RegisterDependent(cSceneDepender3dRoot& instance) override { registered.push_back(&instance); }
    void UnregisterDependent(cSceneDepender3dRoot& instance) override { unregistered.push_back(&instance); }

    std::vector<cSceneDepender3dRoot*> registered;
    std::vector<cSceneDepender3dRoot*> unregistered;
};
} // namespace scene_doubles
