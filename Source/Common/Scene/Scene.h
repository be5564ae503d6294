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
#include "Common/Math/Matrix.h"
#include "Common/Scene/LODValue.h"
#include "Common/Scene/OcclusionSet.h"
#include "Common/Scene/Roots/SceneRegistry.h"
#include "Common/Scene/SectorGrid.h"
#include "Common/System/Array.h"

#include <cstdint>
#include <memory>

class CString;
class cAmbientLightGrid;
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
    // The scene of an instance's registry; null for registries that are not
    // scenes.
    static cScene* Of(iSceneRegistry* registry) { return dynamic_cast<cScene*>(registry); }

    // Packed ARGB, sent as the ambient render state for the scene's objects.
    uint32_t GetAmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(uint32_t colour) { m_AmbientColor = colour; }
    // The ambient colour at a place: with a light grid, the grid's colour
    // there added byte by byte (saturating); else the plain colour.
    uint32_t GetAmbientColor(const tVec3<float>& position) const;
    // At the model's world position; the plain colour without a model.
    uint32_t GetAmbientColor(cModel* model) const;

    // The ambient light grid, null until one of the grid operations makes
    // the default grid.
    cAmbientLightGrid* GetLightGrid() const { return m_LightGrid.get(); }
    void AddGridLight(const tVec3<float>& position, uint32_t argb, float radius);
    void RebuildLightGrid();
    // File errors are thrown; a damaged file leaves the grid as it was.
    void WriteLightGrid(const CString& fileName);
    void ReadLightGrid(const CString& fileName);

    // Files a recorded pass in the render list its material pass names
    // (list 1 becomes 2 for a blended pass); the scene draws and releases
    // it in this frame's render.
    void SubmitRenderPass(cRenderPass* pass);
    // Sorts list 2 by depth and list 1 by geometry, then draws and releases
    // every pass of every list in order; the lists are left empty.
    void DrawRenderLists();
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

    // ---------------------------------------------------------- the frame

    // Decides what is visible: the moved models find their cells, the
    // camera goes to the device, the lights of the frame are listed and
    // the models in view are visited (kind 0: they submit their render
    // passes; any other kind: their meshes are visited).
    void Prepare(int visitKind);
    // Clears what is asked (within the device's clear mask), draws the
    // render lists sorted, then the flares, sprite groups and the
    // occlusion tests of flares, models and lights.
    void Render(bool clearDepth, bool clearTarget, bool clearStencil, uint32_t colour, float depth,
                uint32_t stencil);
    // Queues a test of whether the light at `position` is seen; the flag
    // learns the answer in this frame's render. Points outside the
    // viewport or behind the eye are not queued.
    void AddLightOcclusionPoint(const tVec3<float>& position, cOcclusionFlag* flag);
    int GetLightOcclusionPointCount() const { return m_LightPoints.Count(); }

    // ---------------------------------------------------------- sector grid

    // A grid of columns x rows cells over the box from `min` to `max`; a
    // grid made before is deleted and every model is filed anew.
    void CreateSectorGrid(int columns, int rows, const tVec3<float>& min, const tVec3<float>& max);
    iSectorGrid* GetSectorGrid() override { return m_SectorGrid.get(); }
    cSectorGrid* GetGrid() const { return m_SectorGrid.get(); }
    // Files the model in the cells its box covers (nothing without a grid).
    void AddModelToGrid(cModel& model);
    // Takes the model out of its cells and out of the moved models.
    void RemoveModelFromGrid(cModel& model);
    // The grid's area queries; nothing is collected without a grid. The
    // models asked for by area are those standing there now: the cells of
    // models moved since the last frame are brought up to date first, so
    // that game logic finds the same models however many frames were drawn.
    void CollectModels(cModelSet& set, const tVec2& rectMin, const tVec2& rectMax);
    void CollectCellModels(const cCellIndex& first, const cCellIndex& last, cModelCollector& collector);

    // ---------------------------------------------------------- viewport

    // A world point through the camera's view and projection into the
    // camera's viewport: x and y in pixels, z the depth, w the homogeneous
    // w before the division (0, with the point at the origin, for a point
    // in the eye's plane).
    Vec4 ProjectToViewport(const tVec3<float>& point) const;

private:
    template <class tAction>
    bool WithOwnList(cSceneDepender3dRoot& instance, tAction action);
    // Recomputes the cells of the models that moved since the last frame.
    void UpdateMovedModels();
    cAmbientLightGrid& LightGrid();
    // View, projection and an identity world become the device's
    // transforms.
    void SetCameraTransforms();
    void DrawSpriteGroups();
    // Draws, then tests (with the back buffer locked) or resets the
    // occlusion points of flares, models and lights.
    void DrawOcclusionPoints();
    void TestOcclusionPoints();
    // Returns the passes of the render lists to their pools and empties
    // the lists.
    void ReleaseRenderLists();

    cCamera* m_Camera = nullptr;
    uint32_t m_AmbientColor = 0;
    tArray<cSpriteGroup*> m_SpriteGroups;
    tArray<cFlare*> m_Flares;
    tArray<cLight*> m_FrameLights;
    tArray<cModel*> m_MovedModels;
    tArray<cRenderPass*>* m_RenderLists[kRenderListCount] = {};
    tArray<cSpriteGroup*> m_FrameSpriteGroups;
    std::unique_ptr<cSectorGrid> m_SectorGrid;
    tOcclusionSet<cOcclusionFlag> m_LightPoints;
    int32_t m_FrameStamp = 0;
    bool m_OcclusionTest = true;
    bool m_DistantProjection = true;
    uint8_t m_SubmitMaterialPasses = 1;
    std::unique_ptr<cAmbientLightGrid> m_LightGrid;
};
