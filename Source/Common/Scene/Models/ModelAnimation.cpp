// cModel::AddAnimation: the animation of another model file taken into a
// model as one more animation section.
//
// The nodes of the two models are matched by name; each node's keyframer
// definition gets one more entry per track list, which refers to the other
// model's tracks without owning them. The other model's definition is held
// by a counted reference from this model's definition, so the borrowed
// tracks live as long as the sections that use them.
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Roots/Model.h"

#include <memory>

namespace
{
// The node keyframer definition that drives an instance node, if any.
cBase3dNodeKeyframer* KeyframerOf(const c3dNode* node)
{
    cMover* player = node ? node->GetKeyframer() : nullptr;
    if (!player || !player->IsKindOf(c3dNodeKeyframer::GetTag()))
        return nullptr;
    return static_cast<cBase3dNodeKeyframer*>(static_cast<c3dNodeKeyframer*>(player)->GetDefinition());
}

cBase3dNode* NodeDefinitionOf(const c3dNode& node)
{
    cBase3dRoot* definition = node.GetDefinition();
    return definition && definition->IsKindOf(cBase3dNode::GetTag()) ? static_cast<cBase3dNode*>(definition)
                                                                      : nullptr;
}

bool SameName(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}

// The rest pose an added entry holds when the other model has no track of
// its kind: the node definition's.
struct cRestPose
{
    uint8_t hidden = 0;
    tVec3<float> position = {0, 0, 0};
    Quaternion rotation = {0, 0, 0, 1};
    tVec3<float> scale = {1, 1, 1};
};

cRestPose RestPoseOf(const c3dNode& node)
{
    cRestPose pose;
    if (const cBase3dNode* definition = NodeDefinitionOf(node))
    {
        pose.hidden = definition->cBaseMotivator::IsHidden() ? 1 : 0;
        pose.position = definition->GetPosition();
        pose.rotation = definition->GetRotation();
        pose.scale = definition->GetScale();
    }
    return pose;
}

// Grows `list` to `count` entries, each the first of `source` (a borrowed
// track) or, when `source` is empty, `rest` without a track.
template <class tChannel, class tValue>
void ExtendChannels(tArray<tChannel>& list, const tArray<tChannel>* source, const tValue& rest, int count)
{
    while (list.count < count)
    {
        if (source && source->count > 0)
            list.Add({(*source)[0].rest, (*source)[0].track, 0});
        else
            list.Add({rest, nullptr, 0});
    }
}

// Grows every track list of `keyframer` to `count` entries from the source
// keyframer's first entries, or from the rest pose where it has none.
void ExtendKeyframer(cBase3dNodeKeyframer& keyframer, const cBase3dNodeKeyframer* source, const cRestPose& rest,
                     int count)
{
    tArray<cStepTrack>& visibility = keyframer.GetVisibilityTracks();
    while (visibility.count < count)
    {
        if (source && source->GetVisibilityTracks().count > 0)
            visibility.Add(source->GetVisibilityTracks()[0]);
        else
            visibility.Add(cStepTrack{rest.hidden, {}});
    }
    ExtendChannels(keyframer.GetPositionTracks(), source ? &source->GetPositionTracks() : nullptr, rest.position,
                   count);
    ExtendChannels(keyframer.GetRotationTracks(), source ? &source->GetRotationTracks() : nullptr, rest.rotation,
                   count);
    ExtendChannels(keyframer.GetScaleTracks(), source ? &source->GetScaleTracks() : nullptr, rest.scale, count);
}

// A player of `definition` drives the node.
void Drive(c3dNode& node, cBase3dNodeKeyframer& definition)
{
    cKeyframer* player = cKeyframer::CreateFor(&definition);
    player->SetTarget(&node);
    node.SetKeyframer(player);
}

struct cMerge
{
    int section;     // the number of the new section
    bool newMarker;  // the marker is not among the model's yet

    void Node(c3dNode& node, const c3dNode* source) const
    {
        cBase3dNode* definition = NodeDefinitionOf(node);
        if (const cBase3dNodeKeyframer* from = KeyframerOf(source))
            TakeKeyframer(node, definition, *from, RestPoseOf(*source));
        else if (newMarker && KeyframerOf(&node))
            ExtendKeyframer(*KeyframerOf(&node), nullptr, RestPoseOf(node), section + 1);
        if (newMarker && definition && source)
        {
            const cBase3dNode* sourceDefinition = NodeDefinitionOf(*source);
            if (sourceDefinition && sourceDefinition->GetChildrenAnimate())
                definition->SetChildrenAnimate(true);
        }
        for (c3dNode* child : node.GetChildNodes())
            Node(*child, SourceChild(*child, source));
    }

    void TakeKeyframer(c3dNode& node, cBase3dNode* definition, const cBase3dNodeKeyframer& from,
                       const cRestPose& rest) const
    {
        cBase3dNodeKeyframer* keyframer = KeyframerOf(&node);
        // A keyframer no definition takes is held by the node's player alone.
        std::unique_ptr<cBase3dNodeKeyframer, void (*)(cBase3dNodeKeyframer*)> made(
            nullptr, [](cBase3dNodeKeyframer* made) { made->DropReference(); });
        if (!newMarker)
            keyframer = definition ? static_cast<cBase3dNodeKeyframer*>(definition->GetBaseKeyframer()) : nullptr;
        else if (!keyframer)
        {
            keyframer = new cBase3dNodeKeyframer;
            if (definition && !definition->GetBaseKeyframer())
                definition->SetBaseKeyframer(keyframer);
            else
                made.reset(keyframer);
        }
        if (!keyframer)
            return;
        if (newMarker)
            ExtendKeyframer(*keyframer, &from, rest, section + 1);
        if (!node.GetKeyframer())
            Drive(node, *keyframer);
    }

    // The first child of `source` whose definition has the child's name.
    static const c3dNode* SourceChild(const c3dNode& child, const c3dNode* source)
    {
        const cBase3dRoot* definition = child.GetDefinition();
        if (!source || !definition)
            return nullptr;
        for (const c3dNode* candidate : source->GetChildNodes())
        {
            const cBase3dRoot* other = candidate->GetDefinition();
            if (other && SameName(other->GetName(), definition->GetName()))
                return candidate;
        }
        return nullptr;
    }
};

void EndModel(cModel* model)
{
    if (model)
        model->Destruct();
}
} // namespace

void cModel::AddAnimation(const CString& file, const CString& markerName)
{
    cBaseModel* model = GetModelDefinition();
    if (!model)
        return;
    bool newMarker = true;
    for (const cAnimMarker& marker : model->GetMarkers())
        newMarker = newMarker && !SameName(marker.name, markerName);

    std::unique_ptr<cModel, void (*)(cModel*)> other(cModelServer::Instance()->GetModel(file), &EndModel);
    cBaseModel* source = other->GetModelDefinition();
    if (!source || source->GetMarkers().count == 0)
        return;
    model->BorrowFrom(*source);

    const cMerge merge{model->GetMarkers().count, newMarker};
    for (c3dNode* child : GetChildNodes())
    {
        const CString name = child->GetDefinition() ? child->GetDefinition()->GetName() : CString();
        c3dRoot* found = other->FindNode(name);
        const bool isNode = found && found->IsKindOf(c3dNode::GetTag());
        merge.Node(*child, isNode ? static_cast<c3dNode*>(found) : nullptr);
    }
    if (source->GetChildrenAnimate())
        model->SetChildrenAnimate(true);
    if (newMarker)
        model->AddMarker({source->GetMarkers()[0].time, markerName});
}
