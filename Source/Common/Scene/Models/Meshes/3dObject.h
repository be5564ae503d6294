// c3dObject: the per-placement half of a mesh, a node of the scene graph
// made from a mesh definition (cBase3dObject) when a model is placed.
//
// It shares its definition's geometry and keeps only what is its own: its
// world hull (the definition's box carried by its world matrix), its level
// of detail factor, its own copies of the definition's extra vertex streams
// (which code may rewrite per instance) and the bone matrices of skinning.
// Moving a mesh tells its model to find its new place among the scene's
// sectors, at most once every 250 ms, even while the model batches the
// changes of its other nodes: a moving mesh changes the model's bounds.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Scene/LODValue.h"
#include "Common/Scene/PassObject.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BoundingHull.h"
#include "Common/System/Array.h"

class cBase3dObject;
class cCamera;
class cLight;
class cMaterialPass;
class cRenderPassObj;
class cScene;
class cVertexBuffer;
struct cFaceSection;
struct cLODRecord;

class c3dObject : public c3dNode, public cBoundingHull, public cLODValue, public iPassObject
{
    DECLARE_TAGS(c3dObject, c3dNode, cBoundingHull);

public:
    c3dObject() = default;
    ~c3dObject() override;
    c3dObject(const c3dObject&) = delete;
    c3dObject& operator=(const c3dObject&) = delete;

    // Each kind unlinks and deletes itself (DestroyObject).
    void Destruct() override = 0;

    // The node's invalidation, the world hull marked stale, then the
    // owning model told of the move when the last notification is more
    // than 250 ms old, whether or not the model batches.
    void InvalidateTransform() override;
    // Grows min and max by the children's bounds and by the two corners of
    // the definition's box carried by this mesh's local matrix and
    // `matrix`; 0 for a hidden mesh, the children's result without a
    // definition.
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override;
    // The level of detail factor becomes the largest scale of the world
    // matrix, then the children update.
    void UpdateFrame() override;
    // The definition's system copies and those of the stream copies go.
    void ReleaseSystemCopies() override;
    // The alpha of every vertex of an XYZ | NORMAL | DIFFUSE | TEX1 mesh
    // ramps from the box's first corner to its last along world x.
    void ApplyVertexOpacityRamp(const tBoxCorners& box) override;
    // The definition's box carried by the world matrix.
    void UpdateHull() override;

    // Replaces the stream copies with copies of `definition`'s extra
    // streams (the mesh's own definition when null); the number copied.
    virtual int CreateStreamCopies(cBase3dObject* definition = nullptr);
    void ReleaseStreamCopies();
    const tArray<cVertexBuffer*>& GetStreamCopies() const { return m_StreamCopies; }

    // The bone matrix array grows with identity matrices up to the index.
    void SetBoneMatrix(int index, const Matrix4& matrix);
    Matrix4* GetBoneMatrixSlot(int index);
    // A texture transform in the same array: a material layer whose
    // transform comes from the object reads the matrix of its index.
    void SetTextureMatrix(int index, const Matrix4& matrix) { SetBoneMatrix(index, matrix); }

    cBase3dObject* GetMeshDefinition() const;

    // ---------------------------------------------------------- drawing

    // Process-wide: the distance factor of the level-of-detail value (the
    // editor's keys scale it) and the detail level above which material
    // passes are left out.
    static constexpr float kDefaultLODDistanceFactor = 0.0015f;
    static constexpr int kDefaultDetailLevel = 2;
    // A mesh whose projected radius is at most this part of the view's half
    // height submits nothing of its own.
    static constexpr float kMinimumProjectedSize = 0.004f;
    // Each later pass of one section sorts a little nearer than the one
    // before it, so blended passes draw in their material's order.
    static constexpr double kPassKeyStep = 0.999999000001;
    // The most lights a draw sets on the device.
    static constexpr int kMaxDeviceLights = 8;
    static float GetLODDistanceFactor();
    static void SetLODDistanceFactor(float factor);
    static int GetDetailLevel();
    static void SetDetailLevel(int level);

    // Once per scene frame: culls the mesh against the camera (only when
    // the parent crossed the frustum, `visibility` 1), puts one render pass
    // per face section and material pass into the scene unless its
    // projected size is negligible, then hands on to its children and
    // updates its flares. Hidden or culled meshes visit neither.
    void SubmitPasses(cCamera* camera, cModel* model, int visibility) override;
    // The second, bounds-only visit: the size test and the debug bounds.
    void VisitForRender(cCamera* camera, cModel* model, int visibility) override;
    // The lights of the scene's light group that reach the mesh.
    virtual void CollectLights();
    const tArray<cLight*>& GetLights() const { return m_Lights; }
    // Called by the render pass before drawing a new instance: device
    // lights, the stream copies, the world matrix, blending off.
    virtual void PrepareDraw(cScene& scene, cRenderPassObj& pass);
    // Called after a draw whose PrepareDraw ran.
    virtual void AfterDraw() {}
    // The first eight collected lights on the device, the rest of the eight
    // slots off, lighting off without any light.
    void SetDeviceLights(cModel* model);
    // The face sections the LOD value picks for this camera: [first, end).
    void SelectLevel(const cCamera* camera, int& first, int& end);
    // The ray (world space) against the definition's triangles; the grid is
    // built on the definition's first pick.
    bool HitTest(const Ray3& ray, tVec3<float>& hit, tVec3<float>& normal) override;

    const Matrix4& GetBoneMatrix(int index) override { return *GetBoneMatrixSlot(index); }

protected:
    // The face sections of the LOD level in the scene's lists.
    virtual void SubmitSections(cScene& scene, cCamera* camera, cModel* model);
    void BindStreamCopies() const;
    void SetWorldTransform(int index, const Matrix4& matrix) const;

    // The kinds' InitFromBase: the node made from the definition, the world
    // hull stale, the definition's streams copied.
    void InitObjectFromBase(cBase3dRoot* definition);
    // The kinds' copy: the node and its level of detail factor, and copies
    // of the source's stream copies.
    void CopyObjectFrom(c3dObject& source);
    // The kinds' Delete: the stream copies go, then the node's parts, then
    // the links, then the object.
    void DestroyObject();

private:
    // The stamp check shared by both visits: false when the mesh was
    // visited in this frame already.
    bool TakeFrameStamp(const cScene& scene);
    // The projected radius against kMinimumProjectedSize.
    bool IsLargeEnough(cCamera& camera);
    void DrawDebugBounds(int pass) const;
    void SubmitSectionPass(cScene& scene, const cMaterialPass* pass, const cFaceSection& section, float key,
                           cModel* model);

    tArray<cLight*> m_Lights;
    tArray<cVertexBuffer*> m_StreamCopies;
    tArray<Matrix4> m_BoneMatrices;
};
