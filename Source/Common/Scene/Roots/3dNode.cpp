/*
 * Keeps the scene's node tree, in which definitions (cBase3dNode) hold the parts and instances
 * (c3dNode) are placed, animated, searched and walked for rendering. Work such as frame updates
 * and group changes recurses through the child nodes, and the render walks stop at a hidden node.
 * Position, rotation and scale are the source of the local matrix: their setters share one path
 * that invalidates the transform and tells the owning model, and the matrix is rebuilt when it is
 * needed. A node also holds a place in a light group of cUniverse, which it leaves before it joins
 * another or is destroyed.
 */
#include "Common/Scene/Roots/3dNode.h"

#include "Common/Reflection/PropertyValue.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Scene/Roots/DependentLists.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Mover.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/System/StringUtils.h"
#include "Platform/Win32/SystemClock.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The group every node joins at birth.
constexpr int32_t kDefaultLightGroup = 0;

// The comparison is exact, and FindNode upper-cases only the query, so a match needs the
// definition's name to be in upper case already. A node without a definition matches nothing.
bool NameIs(const c3dRoot& instance, const CString& query)
{
    const cBase3dRoot* definition = instance.GetDefinition();
    if (!definition)
        return false;
    const CString& name = definition->GetName();
    return name.GetLength() == query.GetLength() &&
           std::memcmp(name.GetString(), query.GetString(), size_t(query.GetLength())) == 0;
}

// The model a node belongs to, as a node: the first model up its chain of
// managers.
c3dNode* OwningModel(const c3dNode& node)
{
    // Starts at the manager, so a model is not its own owner. The walk ends with null at a missing
    // manager or at the first one that is not a c3dNode, since the cast below needs that kind.
    for (cManager* manager = node.GetManager(); manager && manager->IsKindOf(c3dNode::GetTag());)
    {
        auto* owner = static_cast<c3dNode*>(manager);
        if (owner->AsModel())
            return owner;
        manager = owner->GetManager();
    }
    return nullptr;
}

// The bounds of the child nodes and sprite groups carried by `matrix`.
template <class tNodes, class tGroups>
int ExtendChildBounds(const tNodes& nodes, const tGroups& groups, const Matrix4& matrix, tVec3<float>& min,
                      tVec3<float>& max)
{
    // Results are joined with |= so that every child extends the bounds, even after an earlier one
    // returned nonzero.
    int result = 0;
    for (auto* node : nodes)
        result |= node->ExtendBounds(matrix, min, max);
    for (auto* group : groups)
        result |= group->ExtendBounds(matrix, min, max);
    return result;
}

// The list gives up one reference per element and is then emptied, so a second call, such as the
// destructor's after an explicit ReleaseParts, drops nothing twice.
template <class T>
void DropEachReference(tArray<T*>& list)
{
    for (T* element : list)
        element->DropReference();
    list.SetCount(0);
}

// The copies the manager copy filed with `node` still hang below `source`:
// they move below `node`, so a copied node carries its own children.
template <class T>
void AdoptCopies(const tArray<T*>& dependents, const cParent& source, c3dNode& node)
{
    // Moving a copy changes the parents' child lists, not this list.
    for (T* copy : dependents)
    {
        // Only copies still directly below the source move; one that already has another parent
        // keeps it.
        if (copy->GetParent() == &source)
            copy->SetParent(&node);
    }
}

tVec3<float> Row(const Matrix4& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

// Exact comparison: a setter given the value held does nothing.
bool SameValue(const tVec3<float>& a, const tVec3<float>& b) { return a == b; }

// A quaternion and its negative are the same rotation but differ here, so setting the negated one
// counts as a change.
bool SameValue(const Quaternion& a, const Quaternion& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

// ---------------------------------------------------------------- cBase3dNode

cBase3dNode::~cBase3dNode() { ReleaseParts(); }

void cBase3dNode::ReleaseParts()
{
    // Sprite groups too: the loader files each one with the only reference
    // it was made with, so a node that kept it would leave it behind.
    DropEachReference(m_Nodes);
    DropEachReference(m_Lights);
    DropEachReference(m_Cameras);
    DropEachReference(m_Flares);
    DropEachReference(m_SpriteGroups);
}

int cBase3dNode::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    // Hidden and empty nodes return before the matrix work and leave min and max untouched. The
    // node has no extent of its own: only child nodes and sprite groups extend the bounds.
    if (cBaseMotivator::IsHidden() ||
        (GetNodes().count == 0 && GetSpriteGroups().count == 0 && GetFlares().count == 0))
        return 0;
    ResetLocalMatrix();
    Matrix4 carried;
    MatrixMultiply(carried, matrix, m_Local);
    return ExtendChildBounds(GetNodes(), GetSpriteGroups(), carried, min, max);
}

// ---------------------------------------------------------------- c3dNode: life

c3dNode::c3dNode() { JoinGroup(kDefaultLightGroup); }

c3dNode::~c3dNode() { LeaveGroup(); }

// Overwrites m_LightGroup without leaving the old group. A node that has one must run LeaveGroup
// first, or it stays registered there with no pointer left to remove it by.
void c3dNode::JoinGroup(int32_t key) { m_LightGroup = &cUniverse::Instance().AddNodeToGroup(key, this); }

void c3dNode::LeaveGroup()
{
    // At exit the universe may be gone before the last static node.
    cUniverse* universe = cUniverse::Find();
    // The group's id is read only once the universe is found. The pointer is cleared in either
    // case, so a second call does nothing.
    if (m_LightGroup && universe)
        universe->RemoveNodeFromGroup(m_LightGroup->id, this);
    m_LightGroup = nullptr;
}

// ---------------------------------------------------------------- animation

void c3dNode::SetAnimation(int section, float time, float)
{
    // The node's own keyframer runs first, then the children get the same section and time. The
    // last parameter is unnamed and unused, so the 1.0f passed down has no effect in this
    // implementation.
    if (cMover* keyframer = GetKeyframer())
        keyframer->Evaluate(section, time);
    if (!ChildrenAnimate())
        return;
    for (c3dNode* child : GetChildNodes())
        child->SetAnimation(section, time, 1.0f);
    for (c3dRoot* camera : GetChildCameras())
    {
        // The list holds c3dRoot pointers, so the cast picks out the cameras that can be animated
        // and skips the others.
        if (auto* motivator = dynamic_cast<cMotivator*>(camera))
            motivator->SetAnimation(section, time, 1.0f);
    }
}

void c3dNode::BlendAnimation(int fromSection, float fromTime, int toSection, float toTime, float weight)
{
    if (cMover* keyframer = GetKeyframer())
        keyframer->Blend(fromSection, fromTime, toSection, toTime, weight);
    if (!ChildrenAnimate())
        return;
    for (c3dNode* child : GetChildNodes())
        child->BlendAnimation(fromSection, fromTime, toSection, toTime, weight);
}

// The flag is read from the definition, so instances sharing one agree. A missing definition, or
// one of another kind, stops the animation at this node.
bool c3dNode::ChildrenAnimate() const
{
    cBase3dRoot* definition = GetDefinition();
    if (!definition || !definition->IsKindOf(cBaseManager3dRoot::GetTag()))
        return false;
    return static_cast<cBaseManager3dRoot*>(definition)->GetChildrenAnimate();
}

// ---------------------------------------------------------------- transform

void c3dNode::SetTransform(const Matrix4& matrix)
{
    // The scale of each axis is the length of its row: a row (0, 2, 0) gives 2.
    const tVec3<float> scale = {Length(Row(matrix, 0)), Length(Row(matrix, 1)), Length(Row(matrix, 2))};
    // The rotation of the axes without their scale, so that a matrix scaled
    // unevenly still gives the rotation it holds.
    Matrix4 axes = IdentityMatrix4;
    const float lengths[3] = {scale.x, scale.y, scale.z};
    // Dividing (0, 2, 0) by its length 2 leaves the unit axis (0, 1, 0). A row of length 0 is kept
    // as it is, which avoids dividing by zero.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            axes.m[r][c] = lengths[r] != 0.0f ? matrix.m[r][c] / lengths[r] : matrix.m[r][c];
    Quaternion rotation;
    QuaternionFromMatrix(rotation, axes);
    QuaternionNormalize(rotation, rotation);

    // Each part that differs runs its own change hooks, so one call can notify the model up to
    // three times, and the hooks for the position still see the old rotation and scale.
    SetPosition(Row(matrix, 3));
    SetRotation(rotation);
    SetScale(scale);
}

template <class T>
void c3dNode::ChangeTransformPart(T& part, const T& value)
{
    if (SameValue(part, value))
        return;
    // This hook runs while the part still has its old value, and OnTransformChanged runs once the
    // new value is stored and the transform invalidated. Code in the hooks depends on that order.
    OnTransformChanging();
    part = value;
    InvalidateTransform();
    OnTransformChanged();
}

void c3dNode::SetPosition(const tVec3<float>& position) { ChangeTransformPart(m_Position, position); }

void c3dNode::SetRotation(const Quaternion& rotation) { ChangeTransformPart(m_Rotation, rotation); }

void c3dNode::SetScale(const tVec3<float>& scale) { ChangeTransformPart(m_Scale, scale); }

void c3dNode::UpdateLocalMatrix()
{
    MatrixFromScaleRotationTranslation(m_Local, m_Scale, m_Rotation, m_Position);
    // Marks m_Local as matching the three parts, so ExtendBounds can use it without another
    // rebuild.
    m_LocalValid = 1;
}

void c3dNode::InvalidateTransform()
{
    // The base class goes first, so that OnNodeMoved finds the node already invalidated.
    c3dRoot::InvalidateTransform();
    NotifyOwnerModel();
}

void c3dNode::NotifyOwnerModel()
{
    if (c3dNode* model = OwningModel(*this))
        model->OnNodeMoved(*this);
}

// ---------------------------------------------------------------- the tree

c3dRoot* c3dNode::FindNode(const CString& name, int occurrence)
{
    // One counter is passed by reference through the whole recursion, so the occurrence counts
    // matches across the subtree and not per level.
    int counter = 0;
    return SearchChildren(ToUpper(name), occurrence, counter);
}

c3dRoot* c3dNode::FindNodeInSubtrees(const CString& name)
{
    if (c3dRoot* found = FindNode(name))
        return found;
    // FindNode already descends, but not into a child whose GetNodes list is empty. Starting again
    // at each child also reaches the flares of such a child.
    for (c3dNode* child : GetChildNodes())
    {
        if (c3dRoot* found = child->FindNodeInSubtrees(name))
            return found;
    }
    return nullptr;
}

c3dRoot* c3dNode::SearchChildren(const CString& query, int occurrence, int& counter)
{
    for (c3dNode* child : GetChildNodes())
    {
        // The counter rises only on a name match. For occurrence 1, the first match compares 0
        // with 1 and raises the counter; the second compares 1 with 1 and is returned.
        if (NameIs(*child, query) && counter++ == occurrence)
            return child;
        if (child->GetNodes().count > 0)
        {
            if (c3dRoot* found = child->SearchChildren(query, occurrence, counter))
                return found;
        }
    }
    // Flares are counted after the child nodes of this level and their subtrees, which fixes the
    // numbering when a node and a flare share a name.
    for (cFlare* flare : GetChildFlares())
    {
        if (NameIs(*flare, query) && counter++ == occurrence)
            return flare;
    }
    return nullptr;
}

int c3dNode::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    if (cMotivator::IsHidden() || (GetChildNodes().count == 0 && GetChildSpriteGroups().count == 0))
        return 0;
    // A setter may have left the matrix out of date, so it is rebuilt here before it carries the
    // children.
    if (!m_LocalValid)
        UpdateLocalMatrix();
    Matrix4 carried;
    MatrixMultiply(carried, matrix, m_Local);
    return ExtendChildBounds(GetChildNodes(), GetChildSpriteGroups(), carried, min, max);
}

void c3dNode::FillNodeTable(tArray<c3dNode*>& table)
{
    cBase3dRoot* definition = GetDefinition();
    if (definition && definition->IsKindOf(cBase3dNode::GetTag()))
    {
        const int index = static_cast<cBase3dNode*>(definition)->GetIndex();
        if (index >= 0)
        {
            // With index 5 and 2 entries, four nulls are added to make 6, so unused indices stay
            // null. If two nodes share an index, the one visited later takes the entry; a negative
            // index keeps a node out.
            while (table.count <= index)
                table.Add(nullptr);
            table[index] = this;
        }
    }
    for (c3dNode* child : GetChildNodes())
        child->FillNodeTable(table);
}

void c3dNode::SubmitPasses(cCamera* camera, cModel* model, int visibility)
{
    // Hiding a node hides everything below it, because the walk never reaches the children.
    if (IsHidden())
        return;
    for (c3dNode* child : GetChildNodes())
        child->SubmitPasses(camera, model, visibility);
}

void c3dNode::VisitForRender(cCamera* camera, cModel* model, int visibility)
{
    if (IsHidden())
        return;
    for (c3dNode* child : GetChildNodes())
        child->VisitForRender(camera, model, visibility);
}

void c3dNode::UpdateFrame()
{
    // Unlike the render walks this has no hidden test, so nodes below a hidden one are still
    // updated.
    for (c3dNode* child : GetChildNodes())
        child->UpdateFrame();
}

void c3dNode::ApplyVertexOpacityRamp(const tBoxCorners& box)
{
    for (c3dNode* child : GetChildNodes())
        child->ApplyVertexOpacityRamp(box);
}

void c3dNode::ApplyVertexWeightRamp(const tBoxCorners& box)
{
    for (c3dNode* child : GetChildNodes())
        child->ApplyVertexWeightRamp(box);
}

void c3dNode::ReleaseSystemCopies()
{
    for (c3dNode* child : GetChildNodes())
        child->ReleaseSystemCopies();
    for (cSpriteGroup* group : GetChildSpriteGroups())
        group->ReleaseSystemCopies();
}

// Reports no hit and leaves both output vectors unwritten.
bool c3dNode::HitTest(const Ray3&, tVec3<float>&, tVec3<float>&) { return false; }

// ---------------------------------------------------------------- light groups

void c3dNode::SetGroup(int32_t key)
{
    LeaveGroup();
    JoinGroup(key);
    for (c3dNode* child : GetChildNodes())
        child->SetGroup(key);
}

// Afterwards no node reached here belongs to a group, not even the default one, until SetGroup is
// called.
void c3dNode::ClearGroup()
{
    LeaveGroup();
    for (c3dNode* child : GetChildNodes())
        child->ClearGroup();
}

// ---------------------------------------------------------------- copies and instances

void c3dNode::CopyNodeFrom(c3dNode& source)
{
    SetPosition(source.m_Position);
    SetRotation(source.m_Rotation);
    SetScale(source.m_Scale);
    m_NeverCull = source.m_NeverCull;
    // The definition's scale replaces the one just copied, so a source scaled away from its
    // definition gives a copy at the definition's scale.
    cBase3dRoot* definition = source.GetDefinition();
    if (definition && definition->IsKindOf(cBase3dNode::GetTag()))
        SetScale(static_cast<cBase3dNode*>(definition)->GetScale());
    SetHidden(source.cMotivator::IsHidden());
    if (const cMover* keyframer = source.GetKeyframer())
    {
        if (cMover* clone = keyframer->Clone())
        {
            // The clone is aimed at this node before it is installed, so that it does not drive
            // the source.
            clone->SetTarget(this);
            SetKeyframer(clone);
        }
    }
    // Must come before the adoption below, which moves the copies this call files with the node.
    CloneManagerFrom(source);
    AdoptCopies(GetNodes(), source, *this);
    AdoptCopies(GetLights(), source, *this);
    AdoptCopies(GetFlares(), source, *this);
    AdoptCopies(GetSpriteGroups(), source, *this);
    AdoptCopies(GetCameras(), source, *this);
    // The manager copy brings the source's matrices; the copy's own values
    // (the definition's scale) decide.
    InvalidateTransform();
}

void c3dNode::InstantiateChildren(cBaseManager3dRoot& definition, const tInstanceCreator& createInstance)
{
    // The children are gathered first, so instances are created in a fixed order: nodes, lights,
    // flares, sprite groups, cameras.
    std::vector<cBase3dRoot*> children;
    AppendElements(children, definition.GetNodes());
    AppendElements(children, definition.GetLights());
    AppendElements(children, definition.GetFlares());
    AppendElements(children, definition.GetSpriteGroups());
    AppendElements(children, definition.GetCameras());
    for (cBase3dRoot* child : children)
    {
        // The creator must return an object, since it is used at once. The instance is tied to its
        // definition before it gets this node as manager and parent.
        c3dRoot* instance = createInstance(*child);
        instance->InitFromBase(child);
        instance->SetManager(this);
        instance->SetParent(this);
    }
}

// ---------------------------------------------------------------- ramps

bool c3dNode::RampFraction(float value, float from, float to, float& t)
{
    // From 10 to 20, a value of 15 gives 0.5. The result is not clamped: 25 gives 1.5. Equal ends
    // return false and leave t untouched.
    const float span = to - from;
    if (span == 0.0f)
        return false;
    t = (value - from) / span;
    // A very small span can push the division to infinity; t has then been written, but false
    // tells the caller not to use it.
    return std::isfinite(t);
}

uint32_t c3dNode::RampOpacity(uint32_t colour, float t)
{
    // For t = 0.5 the product 127.5 is cut to 127 (0x7F), so the colour 0xFF336699 becomes
    // 0x7F336699. The old alpha is discarded, not multiplied.
    const uint32_t alpha = uint32_t(TruncateToInt32(t * 255.0f)) & 0xFFu;
    return (colour & 0x00FFFFFFu) | alpha << 24;
}
