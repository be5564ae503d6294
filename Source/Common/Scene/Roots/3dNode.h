// The node definition cBase3dNode and the node instance c3dNode: the unit
// of the scene graph. Every model, mesh, bone, dummy and sprite group is a
// node.
//
// A node instance has a position, a rotation (unit quaternion) and a scale,
// from which it builds its local matrix (scale, then rotation, then
// translation) lazily; its world matrix is the local one carried by its
// parent's. It holds child nodes and attached lights, cameras, flares and
// sprite groups (cParent), files them as their manager, may be driven by a
// keyframer (its cMotivator part), can be hidden, and belongs to one light
// group (Universe.h), group 0 from its birth.
//
// Setters that are given the value a node already has do nothing, so that
// animation keys that do not change cause no matrix work. A moved node tells
// the model it belongs to (Model.h), at most once every 250 ms between two
// visits of the frame, or only marks the model changed while the model
// gathers changes in a batch.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/Math/Shapes.h"
#include "Common/Scene/Roots/BaseManager3dRoot.h"
#include "Common/Scene/Roots/BaseMotivator.h"
#include "Common/Scene/Roots/Manager3dRoot.h"
#include "Common/Scene/Roots/Motivator.h"
#include "Common/Scene/Roots/Parent.h"

#include <cstdint>
#include <functional>

class CString;
class cCamera;
class cModel;
struct cLightGroup;

// Eight corners of a box, corner 0 the lowest and corner 7 the opposite one:
// the reference points of the vertex ramps.
using tBoxCorners = tVec3<float>[8];

class cBase3dNode : public cBaseManager3dRoot, public cBaseMotivator
{
    DECLARE_TAGS(cBase3dNode, cBaseManager3dRoot, cBaseMotivator);

public:
    using cBaseManager3dRoot::cBaseManager3dRoot;
    // Releases the filed nodes, lights, cameras, flares and sprite groups
    // (ReleaseParts).
    ~cBase3dNode() override;

    // A node definition's last release does not free it: the definition
    // that files it, or the model cache, deletes it.
    void Destruct() override {}

    // Grows min and max by the bounds of the child nodes and sprite groups
    // carried by `matrix`; 0 without doing anything for a hidden definition
    // or one without child nodes, sprite groups and flares. Mesh
    // definitions add their own boxes; the result is the OR of theirs.
    virtual int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max);

    // Gives back one reference of every filed node, light, camera, flare and
    // sprite group and empties those lists.
    void ReleaseParts();

    int GetIndex() const { return m_Index; }
    void SetIndex(int index) { m_Index = index; }
    const tVec3<float>& GetPosition() const { return m_Position; }
    const Quaternion& GetRotation() const { return m_Rotation; }
    const tVec3<float>& GetScale() const { return m_Scale; }
    void SetPosition(const tVec3<float>& position) { m_Position = position; }
    void SetRotation(const Quaternion& rotation) { m_Rotation = rotation; }
    void SetScale(const tVec3<float>& scale) { m_Scale = scale; }
    // Set by the model loader on a definition that holds flares and nothing
    // else to draw; its instances are never culled.
    bool IsFlareOnly() const { return m_FlareOnly != 0; }
    void SetFlareOnly(bool flareOnly) { m_FlareOnly = flareOnly ? 1 : 0; }

private:
    int32_t m_Index = -1;
    tVec3<float> m_Position = {0, 0, 0};
    Quaternion m_Rotation = {0, 0, 0, 1};
    tVec3<float> m_Scale = {1, 1, 1};
    uint8_t m_FlareOnly = 0;
};

class c3dNode : public cMotivator, public cParent, public cManager3dRoot
{
    DECLARE_TAGS(c3dNode, cMotivator, cParent, cManager3dRoot);

public:
    // A moved node tells its model at most once in this many milliseconds.
    static constexpr uint32_t kMovedNotificationInterval = 250;
    // Visibility classes of the last per-frame visit.
    static constexpr int kOutsideFrustum = 0;
    static constexpr int kCrossingFrustum = 1;
    static constexpr int kInsideFrustum = 2;

    // Unlinked, at the origin, unrotated, scale 1, in light group 0.
    c3dNode();
    // Leaves its light group.
    ~c3dNode() override;

    // Each concrete node kind unlinks and deletes itself.
    void Destruct() override = 0;

    // ---------------------------------------------------------- motivator part

    // The keyframer plays the section at the time; when the definition lets
    // its children animate, every child node and every attached camera does
    // the same. The speed is not used.
    void SetAnimation(int section, float time, float speed) override;
    // Takes the matrix apart: translation, the rotation of its normalised
    // axes, the axes' lengths as scale; then SetPosition, SetRotation and
    // SetScale in this order.
    void SetTransform(const Matrix4& matrix) override;
    void Invalidate() override { InvalidateTransform(); }

    // ---------------------------------------------------------- transform

    // The flags and the children as every instance, then the owning model
    // hears of the move (see the top of this file).
    void InvalidateTransform() override;
    // Scale, then rotation, then translation.
    void UpdateLocalMatrix() override;

    // Each does nothing for the value already held; otherwise
    // OnTransformChanging, store, InvalidateTransform, OnTransformChanged.
    virtual void SetPosition(const tVec3<float>& position);
    virtual void SetRotation(const Quaternion& rotation);
    virtual void SetScale(const tVec3<float>& scale);
    virtual void OnTransformChanged() {}
    virtual void OnTransformChanging() {}

    const tVec3<float>& GetPosition() const { return m_Position; }
    const Quaternion& GetRotation() const { return m_Rotation; }
    const tVec3<float>& GetScale() const { return m_Scale; }

    // A node below this model moved: the model hears of it at most once in
    // kMovedNotificationInterval (timeGetTime) for that node, or, while it
    // gathers changes in a batch, only marks itself changed.
    virtual void OnNodeMoved(c3dNode& /*node*/) {}

    // ---------------------------------------------------------- drawing

    // The frame's draw submission, handed down from the owning model with
    // the parent's frustum class (1 crossing: test again; 2 inside).
    // Nothing for a hidden node; otherwise every child node submits with
    // the same arguments. Meshes put their render passes into the scene.
    virtual void SubmitPasses(cCamera* camera, cModel* model, int visibility);
    // The model's second, bounds-only visit, handed down the same way.
    virtual void VisitForRender(cCamera* camera, cModel* model, int visibility);

    // ---------------------------------------------------------- the tree

    // The occurrence-th node or flare below this node (depth first; the node
    // itself is never compared) whose definition's name is `name` in upper
    // case; null when there is none.
    c3dRoot* FindNode(const CString& name, int occurrence = 0);
    // The first match of FindNode from this node; when there is none, the
    // same search from each child node in turn, and so on down, which also
    // reaches nodes hung below a child that files none of them.
    c3dRoot* FindNodeInSubtrees(const CString& name);
    // As the instance version of cBase3dNode::ExtendBounds, with the node's
    // own local matrix and its child nodes and sprite groups; 0 for a hidden
    // node.
    virtual int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max);
    // Stores the node at its definition's index (growing the table with
    // nulls), then every child node does the same. Nodes without a
    // definition or with a negative index are not stored.
    virtual void FillNodeTable(tArray<c3dNode*>& table);
    // The per-frame update: every child node runs its own. Mesh objects
    // first set their level-of-detail value.
    virtual void UpdateFrame();
    // Every child node runs the same ramp; mesh objects first apply it to
    // their vertices (RampFraction, RampOpacity, RampWeight).
    virtual void ApplyVertexOpacityRamp(const tBoxCorners& box);
    virtual void ApplyVertexWeightRamp(const tBoxCorners& box);
    // Every child node and sprite group frees its system copies; mesh
    // objects also free those of their buffers.
    virtual void ReleaseSystemCopies();
    // False here; mesh objects test their triangles against the world ray.
    virtual bool HitTest(const Ray3& ray, tVec3<float>& hit, tVec3<float>& normal);

    // The keyframer blends the two sections; then, when the definition lets
    // its children animate, every child node blends too, by the same rule.
    void BlendAnimation(int fromSection, float fromTime, int toSection, float toTime, float weight);

    // Moves this node and every node below it into the light group of the
    // key (made when missing), or out of any group.
    void SetGroup(int32_t key);
    void ClearGroup();
    cLightGroup* GetLightGroup() const { return m_LightGroup; }

    // Makes this node a copy of `source`: its transform (the definition's
    // scale wins when the source has a definition), never-cull and hidden
    // flags, a clone of its keyframer driving this node, then the manager
    // copy of the roots (scene, matrices, definition, manager, parent and a
    // clone of every dependent); the matrices are then computed anew from
    // the copy's own values.
    void CopyNodeFrom(c3dNode& source);

    // Makes each child definition's instance with `createInstance` and
    // hangs it below this node, which becomes its manager and parent: the
    // node, light, flare and sprite-group definitions first, then the
    // camera definitions.
    using tInstanceCreator = std::function<c3dRoot*(cBase3dRoot& definition)>;
    void InstantiateChildren(cBaseManager3dRoot& definition, const tInstanceCreator& createInstance);

    int GetVisibilityClass() const { return m_VisibilityClass; }
    void SetVisibilityClass(int visibility) { m_VisibilityClass = visibility; }
    bool IsNeverCulled() const { return m_NeverCull != 0; }
    void SetNeverCulled(bool neverCull) { m_NeverCull = neverCull ? 1 : 0; }
    // The frame counter of the last per-frame visit, or the time of the last
    // moved notification: whichever was written last.
    uint32_t GetStamp() const { return m_Stamp; }
    void SetStamp(uint32_t stamp) { m_Stamp = stamp; }

    // ---------------------------------------------------------- the parts the roots ask for

    // The definition's children-animate flag; false without a definition.
    bool ChildrenAnimate() const override;
    const Matrix4& GetChildSpaceMatrix() override { return GetWorldMatrix(); }
    cParent* GetOwnParent() const override { return GetParent(); }
    iSceneRegistry* GetOwnScene() const override { return GetScene(); }
    void OnWorldMatrixInvalidated() override { InvalidateChildren(); }
    void OnSceneChanged() override { PropagateScene(); }

    // ---------------------------------------------------------- per-vertex ramps

    // Where `value` lies from `from` (0) to `to` (1); false, leaving the
    // vertex alone, when the two coincide or the fraction is not finite.
    static bool RampFraction(float value, float from, float to, float& t);
    // The colour with its alpha byte set to the low eight bits of t x 255
    // truncated (the colour bits kept).
    static uint32_t RampOpacity(uint32_t colour, float t);
    // The first blend weight of the weight ramp: 1 - t^3.
    static float RampWeight(float t) { return 1.0f - t * t * t; }

private:
    template <class T>
    void ChangeTransformPart(T& part, const T& value);
    c3dRoot* SearchChildren(const CString& query, int occurrence, int& counter);
    void NotifyOwnerModel();
    void JoinGroup(int32_t key);
    void LeaveGroup();

    tVec3<float> m_Position = {0, 0, 0};
    Quaternion m_Rotation = {0, 0, 0, 1};
    tVec3<float> m_Scale = {1, 1, 1};
    cLightGroup* m_LightGroup = nullptr;
    int32_t m_VisibilityClass = kInsideFrustum;
    uint8_t m_NeverCull = 0;
    uint32_t m_Stamp = 0;
};
