// cScene: the set of scene instances one camera looks at.
//
// Models, lights, flares and sprite groups enter a scene by their SetScene
// (the scene is their iSceneRegistry) and leave it the same way; the scene
// files models and lights as its area's objects (Area.h), flares and sprite
// groups in lists of their own. Each frame the scene's owner (the world, or
// a GUI screen that shows 3D) has it prepared and rendered: the models it
// holds submit render passes into four render lists, which the scene sorts
// and draws.
//
// Every scene is entered in one program-wide list while it lives.
#pragma once

#include "Common/Scene/Area.h"
#include "Common/Scene/LODValue.h"
#include "Common/Scene/Roots/SceneRegistry.h"
#include "Common/System/Array.h"

#include <cstdint>

class cCamera;
class cFlare;
class cRenderPass;
class cSpriteGroup;

class cScene : public cArea, public cLODValue, public iSceneRegistry
{
    DECLARE_TAGS(cScene, cArea);

public:
    static constexpr int kRenderListCount = 4;

    // No camera, ambient colour 0, nothing held; entered in the scene list.
    cScene();
    // Leaves the scene list, deletes its render lists (not their passes),
    // then the models, lights and child areas still in it.
    ~cScene() override;

    // Models and lights become the area's objects, flares and sprite groups
    // enter their lists; other instances are not filed.
    void RegisterDependent(cSceneDepender3dRoot& instance) override;
    void UnregisterDependent(cSceneDepender3dRoot& instance) override;
    // A plain cLightContainer.
    cLightContainer* CreateLightContainer() override;

    // The camera the scene is drawn through (not owned), set by the owner
    // before the first frame.
    cCamera* GetCamera() const { return m_Camera; }
    void SetCamera(cCamera* camera) { m_Camera = camera; }
    // Packed ARGB, sent as the ambient render state for the scene's objects.
    uint32_t GetAmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(uint32_t colour) { m_AmbientColor = colour; }
    // While false, meshes submit no render passes of their materials
    // (passes without a material still are).
    bool IsSubmittingMaterialPasses() const { return m_SubmitMaterialPasses != 0; }
    void SetSubmittingMaterialPasses(bool submit) { m_SubmitMaterialPasses = submit ? 1 : 0; }
    // Whether the render tests flares, models and lights against the back
    // buffer.
    bool IsTestingOcclusion() const { return m_OcclusionTest; }
    void SetOcclusionTest(bool test) { m_OcclusionTest = test; }
    // Whether far sky models draw with a far plane of their own.
    bool HasDistantProjection() const { return m_DistantProjection; }
    void SetDistantProjection(bool distant) { m_DistantProjection = distant; }
    // Advanced at the start of a preparation and at the end of a render;
    // an object is visited at most once per stamp.
    int GetFrameStamp() const { return m_FrameStamp; }
    void AdvanceFrameStamp() { ++m_FrameStamp; }

    const tArray<cSpriteGroup*>& GetSpriteGroups() const { return m_SpriteGroups; }
    const tArray<cFlare*>& GetFlares() const { return m_Flares; }
    const tArray<cLight*>& GetFrameLights() const { return m_FrameLights; }
    const tArray<cModel*>& GetMovedModels() const { return m_MovedModels; }
    // Models queue themselves here when they move (at most once until the
    // scene has recomputed their cells).
    void QueueMovedModel(cModel& model) override { m_MovedModels.Add(&model); }
    // Render list i (0-3), null until its first use.
    tArray<cRenderPass*>* GetRenderList(int i) const { return m_RenderLists[i]; }

    static const tArray<cScene*>& GetScenes();

private:
    template <class tAction>
    bool WithOwnList(cSceneDepender3dRoot& instance, tAction action);

    cCamera* m_Camera = nullptr;
    uint32_t m_AmbientColor = 0;
    tArray<cSpriteGroup*> m_SpriteGroups;
    tArray<cFlare*> m_Flares;
    tArray<cLight*> m_FrameLights;
    tArray<cModel*> m_MovedModels;
    tArray<cRenderPass*>* m_RenderLists[kRenderListCount] = {};
    tArray<cSpriteGroup*> m_FrameSpriteGroups;
    int32_t m_FrameStamp = 0;
    bool m_OcclusionTest = true;
    bool m_DistantProjection = true;
    uint8_t m_SubmitMaterialPasses = 1;
};
