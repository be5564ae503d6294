// The model definition cBaseModel and the model instance cModel.
//
// A model exists twice. Its definition is the shared description the model
// loader builds from a BMOD file: the tree of node definitions, the
// materials its meshes draw with, the named animation markers and the box
// of the whole model. A model instance is what a scene places: a node whose
// tree of node instances is made from the definition, with its own copies
// of the materials, a colour, its cells in the scene's sector grid and a
// state that saves and loads. The kinds of both (Common/Scene/Models) add
// bones, sky boxes, planets and physics; the roots know a model by its kind
// and by what its nodes tell it when they move: a moved node marks the
// model's hulls stale and calls its moved notification, or, while the model
// gathers changes in a batch, only marks it changed.
//
// The model definitions leave their hull out of their kind list.
#pragma once

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BoundingHull.h"
#include "Common/Scene/Roots/SceneRegistry.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cMaterial;

// A named point in a model's animation: the marker's position in the list
// is the number of the animation section it names.
struct cAnimMarker
{
    float time;
    CString name;
};

class cBaseModel : public cBase3dNode, public cBaseBoundingHull
{
    DECLARE_TAGS(cBaseModel, cBase3dNode);

public:
    explicit cBaseModel(const CString& name = CString());
    // Deletes the materials.
    ~cBaseModel() override;
    // The last reference ends the definition with its whole tree.
    void Destruct() override;

    // Scale, rotation and translation of the rest pose.
    void ResetLocalMatrix() override;
    // The bounds of the child nodes and sprite groups carried by `matrix`.
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override;
    // The box of everything the model holds, in model space; the box of
    // 0.01 around the origin when nothing contributes.
    void ComputeHull() override;

    // The number of the marker whose name is `name` (both upper-cased);
    // 0, the first section, when none is.
    int FindAnimSection(const CString& name) const;
    // That marker; the first one when none matches, a marker at 0 without
    // a name when the model has none.
    cAnimMarker GetAnimSection(const CString& name) const;
    void AddMarker(const cAnimMarker& marker) { m_Markers.Add(marker); }
    const tArray<cAnimMarker>& GetMarkers() const { return m_Markers; }

    // The model takes the material over.
    void AddMaterial(cMaterial* material) { m_Materials.Add(material); }
    const tArray<cMaterial*>& GetMaterials() const { return m_Materials; }

    // Holds a reference to a model whose animation tracks this one's
    // keyframers use, for as long as this definition lives.
    void BorrowFrom(cBaseModel& other);

private:
    tArray<cMaterial*> m_Materials;
    tArray<cAnimMarker> m_Markers;
    tArray<cBaseModel*> m_Lenders;
};

class cModel : public c3dNode, public cBaseBoundingHull, public cBoundingHull
{
    DECLARE_TAGS(cModel, c3dNode, cBaseBoundingHull, cBoundingHull);

public:
    // The bytes of the state record of every model: hidden flag, position,
    // rotation, scale.
    static constexpr int kStateSize = 41;

    // White, no occlusion test, in no sector; one more live model.
    cModel();
    // The end of the model: out of its scene's cells, its materials deleted,
    // one live model fewer. Each kind's Destruct runs it, then the node's
    // teardown.
    ~cModel() override;
    void Destruct() override = 0;

    // The number of model instances alive.
    static int GetLiveCount();

    // ---------------------------------------------------------- the definition

    // Makes the kind's definition of that name, binds the model to it as
    // its only holder and builds the model from it.
    virtual cBaseModel* CreateDefinition(const CString& name) = 0;
    cBaseModel* GetModelDefinition() const;
    // Builds the node tree from the definition and copies its materials.
    void InitFromBase(cBase3dRoot* definition) override;

    // ---------------------------------------------------------- transform and scene

    // Every node of the model plays the section at the time.
    void SetAnimation(int section, float time, float speed) override;
    // The model's own matrices and its world hull go stale; its owner is
    // not told.
    void InvalidateTransform() override;
    // A model placed under another node adds nothing to that node's bounds.
    int ExtendBounds(const Matrix4&, tVec3<float>&, tVec3<float>&) override { return 0; }
    // In a scene with a sector grid the move is queued for the scene and a
    // valid world hull moves along; elsewhere the model leaves and enters
    // its cells around the change. The value already held changes nothing.
    void SetPosition(const tVec3<float>& position) override;
    void SetRotation(const Quaternion& rotation) override;
    void SetScale(const tVec3<float>& scale) override;
    // Enter and leave the cells of the scene's sector grid.
    void OnTransformChanged() override;
    void OnTransformChanging() override;
    cModel* AsModel() override { return this; }
    // While the model batches, only marks it changed; otherwise, once the
    // node's last notification is more than kMovedNotificationInterval old,
    // marks both hulls stale and calls OnMoved.
    void OnNodeMoved(c3dNode& node) override;
    // A node moved: the model is queued for new cells.
    virtual void OnMoved();
    // Out of the old scene's cells, into the new scene's lists and cells.
    void SetScene(iSceneRegistry* scene) override;
    // The model's own box: that of its child nodes and sprite groups in
    // model space, the box of 0.01 around the origin when they add nothing.
    void ComputeHull() override;
    // The world hull: the model's box carried by its world matrix.
    void UpdateHull() override;
    // The model at rest: its definition's box in model space (every part in
    // its rest place, parts hidden in the definition left out), computed
    // first when stale. Unlike the model's own box it does not follow the
    // parts drawing moves, shows or hides, nor when that box was last
    // renewed, so the game's rules may read it. Without a definition, the
    // model's own box.
    cBaseBoundingHull& GetRestHull();
    // The rest hull's radius once carried by the world matrix.
    float GetRestRadius();

    // Gathers the moves of the model's nodes until the batch ends: they
    // only mark the model changed, and ending the batch of a changed model
    // marks both its hulls stale.
    void SetBatching(bool batching);
    bool IsBatching() const { return m_Batching != 0; }
    bool IsChanged() const { return m_Changed != 0; }
    void SetChanged(bool changed) { m_Changed = changed ? 1 : 0; }

    // Both hulls (the model-space one and the world one) are computed anew
    // when next asked.
    void InvalidateHulls()
    {
        cBaseBoundingHull::SetValid(false);
        cBoundingHull::SetValid(false);
    }

    // Recomputes the cells the model covers and moves it between the cells
    // when they changed.
    void UpdateSectors();
    const cSectorRange& GetSectorRange() const { return m_Sectors; }
    // Takes the model out of every cell it is filed in.
    void LeaveSectors();
    // The scene has recomputed the model's cells: its next move queues it
    // again.
    void SetSectorUpdatePending(bool pending) { m_SectorUpdatePending = pending ? 1 : 0; }
    bool IsSectorUpdatePending() const { return m_SectorUpdatePending != 0; }

    // ---------------------------------------------------------- animation

    // Plays the section the marker names (section 0 for a name no marker
    // has) at the time.
    virtual void PlayAnimSection(const CString& marker, float time);
    // Every node blends the two sections the markers name.
    virtual void BlendAnimSections(const CString& markerA, float timeA, const CString& markerB, float timeB,
                                   float weight);
    // The same by section numbers: section A at time A blended into
    // section B at time B (weight 0 shows A, 1 shows B).
    void BlendAnimSections(int sectionA, float timeA, int sectionB, float timeB, float weight);
    // Takes the animation of another model file in as one more section
    // named `markerName` (see Model.cpp).
    void AddAnimation(const CString& file, const CString& markerName);
    cAnimMarker GetAnimationMarker(int index) const;

    // ---------------------------------------------------------- drawing

    // Once per scene frame, through `camera`: class 1 tests the model
    // against the frustum, any other class counts as inside (as does a
    // never-culled model). A visible model queues its occlusion point,
    // queues its debug outline, hands every child node to the draw
    // submission and updates its flares. Hidden models do nothing.
    virtual void Render(cCamera* camera, int visibility);
    // The same hand-over to the children's bounds-only visit, without the
    // frustum test, occlusion point or flares.
    virtual void Submit(cCamera* camera, int visibility);
    // Whether the screen point (800 x 600 reference screen) lies on the
    // model: `loose` compares the ray's distance from the hull's centre with
    // its radius, otherwise the projected box's faces are tested.
    // `screenDistance` is the point's distance from the projected centre,
    // -1 when the centre lies behind the ray's start (then false).
    bool HitTest(float& screenDistance, cCamera& camera, float screenX, float screenY, const Ray3& ray, bool loose);

    bool IsTestingOcclusion() const { return m_OcclusionTest != 0; }
    void SetOcclusionTest(bool test) { m_OcclusionTest = test ? 1 : 0; }
    // The result of the last read-back of the model's occlusion point.
    bool IsOcclusionVisible() const { return m_OcclusionVisible != 0; }
    void SetOcclusionSeen(bool seen) { m_OcclusionVisible = seen ? 1 : 0; }
    // The world position whose pixel is tested.
    const tVec3<float>& GetOcclusionPoint() const { return m_OcclusionPoint; }
    void SetOcclusionPoint(const tVec3<float>& point) { m_OcclusionPoint = point; }

    // The occlusion points of all models queued this frame: drawn after the
    // scene, read back with the back buffer locked, or reset unread.
    static void DrawOcclusionPoints();
    static void ReadOcclusionPoints();
    static void ResetOcclusionPoints();
    static int GetOcclusionPointCount();

    // ---------------------------------------------------------- looks and state

    // The colour of every pass of the model's own materials: diffuse and
    // specular colour, and the texture factor packed from the four values
    // times 255.
    void SetColor(float r, float g, float b, float a);
    const float* GetColor() const { return m_Color; }
    // Scales the red, green and blue of SetColor's colour by brightness /
    // 255 (the fog of war dims a model this way; the colour itself is kept).
    void SetBrightness(uint8_t brightness);
    uint8_t GetBrightness() const { return m_Brightness; }
    // Deletes the model's own materials.
    void DeleteMaterials();
    const tArray<cMaterial*>& GetMaterials() const { return m_Materials; }

    // The state record at `cursor`, which moves past it. A record that does
    // not fit before `end` throws before anything is applied.
    virtual void ReadState(const uint8_t*& cursor, const uint8_t* end);
    // Appends the state record.
    virtual void WriteState(tArray<uint8_t>& out) const;

protected:
    // Copies the model kinds share: the hulls, the occlusion settings, the
    // materials, then the node copy.
    void CopyModelFrom(cModel& source);
    // The kinds' Delete: the model's end, then the node's teardown.
    void DestroyModel();

    // The frame-counter check of Render and Submit: false when the model
    // was drawn in this scene frame already.
    bool TakeFrameStamp();
    void QueueOcclusionPoint(cCamera& camera);
    // A deleted model's point leaves the frame's occlusion points.
    void ForgetOcclusionPoint();

private:
    class cCopyBatch;

    iSectorGrid* GetSectorGrid() const;
    void QueueSectorUpdate();
    void CopyMaterialsFrom(const tArray<cMaterial*>& materials);
    // The colour times the brightness into every pass of the own materials.
    void ApplyColor();
    template <class tValue, class tStore>
    void Move(const tValue& value, const tValue& held, tStore store);

    tArray<cMaterial*> m_Materials;
    float m_Color[4] = {255, 255, 255, 255};
    uint8_t m_Brightness = 255;
    uint8_t m_OcclusionTest = 0;
    uint8_t m_OcclusionVisible = 0;
    tVec3<float> m_OcclusionPoint = {0, 0, 0};
    cSectorRange m_Sectors;
    uint8_t m_SectorUpdatePending = 1;
    uint8_t m_Batching = 0;
    uint8_t m_Changed = 0;
    // Set while a transform change is queued for the scene instead of
    // leaving and entering the cells at once.
    uint8_t m_DeferSectors = 0;
};
