/*
 * Plays keyframe tracks onto scene nodes. A definition holds position, rotation, scale and
 * visibility tracks by section, and a player keeps a counted reference to it, so several players
 * can share one. Evaluate applies a single section and leaves properties without keys alone, while
 * Blend mixes two sections, with rest values standing in for missing keys, and remembers its last
 * arguments to skip needless writes. Both do nothing unless the target is a node.
 */
#include "Common/Scene/Keyframer.h"

#include "Common/Scene/Roots/3dNode.h"

namespace
{
template <class tChannelList>
void FreeOwnedTracks(tChannelList& channels)
{
    for (auto& channel : channels)
    {
        // Tracks can be borrowed from elsewhere, so only those marked as owned are deleted.
        if (channel.ownsTrack)
            delete channel.track;
    }
}

// A channel's value at a time: its track's when it has keys, else its rest
// value.
tVec3<float> ValueAt(const cVectorChannel& channel, float time)
{
    return channel.KeyCount() > 0 ? channel.track->Evaluate(time) : channel.rest;
}

Quaternion ValueAt(const cRotationChannel& channel, float time)
{
    // SampleRotationTrack writes nothing for an empty track, so the rest value is put in first.
    Quaternion value = channel.rest;
    if (channel.KeyCount() > 0)
        SampleRotationTrack(channel.track, time, value);
    return value;
}

tVec3<float> Mix(const tVec3<float>& a, const tVec3<float>& b, float weight) { return Vec3Lerp(a, b, weight); }

Quaternion Mix(const Quaternion& a, const Quaternion& b, float weight) { return BlendQuaternions(a, b, weight); }

// The blend of sections a and b of one channel list into `out`; false when
// there is nothing to write (a section past the list, or a repeat of the
// last blend whose channels cannot have changed).
template <class tChannel, class tValue>
bool BlendChannels(const tArray<tChannel>& channels, int a, float ta, int b, float tb, float weight, bool repeat,
                   tValue& out)
{
    if (a < 0 || b < 0 || a >= channels.count || b >= channels.count)
        return false;
    const tChannel& from = channels[a];
    const tChannel& to = channels[b];
    // A channel with at most one key has the same value at any time, so with unchanged sections
    // and weight the result can't differ from the last one.
    if (repeat && from.KeyCount() <= 1 && to.KeyCount() <= 1)
        return false;
    // At either end of the weight range only one section is sampled, and its value is used without
    // any mixing.
    if (weight >= 1.0f)
        out = ValueAt(to, tb);
    else if (weight <= 0.0f)
        out = ValueAt(from, ta);
    else
        out = Mix(ValueAt(from, ta), ValueAt(to, tb), weight);
    return true;
}

template <class tChannel>
bool HasKeysAt(const tArray<tChannel>& channels, int section)
{
    return section >= 0 && section < channels.count && channels[section].KeyCount() > 0;
}
} // namespace

uint8_t SampleStepTrack(const tArray<cStepKey>& keys, float time)
{
    if (keys.count <= 0)
        return 0;
    for (int i = 0; i + 1 < keys.count; ++i)
    {
        // A key holds from its own time up to, but not including, the next: with keys at 0 and 10,
        // time 10 takes the second.
        if (keys[i].time <= time && time < keys[i + 1].time)
            return keys[i].hidden;
    }
    // Reached at or after the last key, and also for a time before the first one.
    return keys[keys.count - 1].hidden;
}

void SampleRotationTrack(const cQuaternionSpline* track, float time, Quaternion& out)
{
    // With no keys, out keeps whatever the caller put there.
    if (!track || track->keys.count <= 0)
        return;
    const tArray<cRotationKey>& keys = track->keys;
    const int last = keys.count - 1;
    // Outside the keys the end values are held, so the interval search only sees times between the
    // first and last key.
    if (time < keys[0].time)
        out = keys[0].value;
    else if (time >= keys[last].time)
        out = keys[last].value;
    else
        out = track->Interpolate(FindKeyInterval(keys, last, 0, time), time);
}

// ---------------------------------------------------------------- definitions

cStepTrack& cBaseKeyframer::AddSection()
{
    m_VisibilityTracks.Add(cStepTrack());
    return m_VisibilityTracks[m_VisibilityTracks.count - 1];
}

cBase3dNodeKeyframer::~cBase3dNodeKeyframer()
{
    FreeOwnedTracks(m_PositionTracks);
    FreeOwnedTracks(m_RotationTracks);
    FreeOwnedTracks(m_ScaleTracks);
}

cStepTrack& cBase3dNodeKeyframer::AddSection()
{
    // All lists grow together, so one section number addresses the same section in each. The
    // channels start without a track, and the rest rotation is the identity.
    m_PositionTracks.Add(cVectorChannel{{0, 0, 0}, nullptr, 0});
    m_RotationTracks.Add(cRotationChannel{{0, 0, 0, 1}, nullptr, 0});
    m_ScaleTracks.Add(cVectorChannel{{0, 0, 0}, nullptr, 0});
    return cBaseKeyframer::AddSection();
}

// ---------------------------------------------------------------- players

cKeyframer::cKeyframer(cBaseKeyframer* definition) : m_Definition(definition)
{
    // The player's own reference keeps the definition alive until the destructor drops it.
    if (m_Definition)
        m_Definition->AddReference();
}

cKeyframer::~cKeyframer()
{
    if (m_Definition)
        m_Definition->DropReference();
}

cKeyframer* cKeyframer::CreateFor(cBaseMover* definition)
{
    if (definition && definition->IsKindOf(cBase3dNodeKeyframer::GetTag()))
        return new c3dNodeKeyframer(static_cast<cBase3dNodeKeyframer*>(definition));
    // Callers take null to mean there is nothing to play and keep the keyframer they have.
    return nullptr;
}

const cBase3dNodeKeyframer& c3dNodeKeyframer::NodeDefinition() const
{
    // The cast relies on the player having been made with a node keyframer definition, as
    // CreateFor checks before it creates one.
    return *static_cast<const cBase3dNodeKeyframer*>(GetDefinition());
}

c3dNode* c3dNodeKeyframer::TargetNode() const
{
    cMotivator* target = GetTarget();
    if (!target || !target->IsKindOf(c3dNode::GetTag()))
        return nullptr;
    return static_cast<c3dNode*>(target);
}

void c3dNodeKeyframer::Evaluate(int section, float time)
{
    if (c3dNode* node = TargetNode())
        EvaluateSection(NodeDefinition(), *node, section, time);
}

void c3dNodeKeyframer::EvaluateSection(const cBase3dNodeKeyframer& definition, c3dNode& node, int section,
                                       float time)
{
    const tArray<cStepTrack>& visibility = definition.GetVisibilityTracks();
    // A section number out of range, or a section without visibility keys, leaves the hidden flag
    // as it is.
    if (section >= 0 && section < visibility.count && visibility[section].keys.count > 0)
        node.SetHidden(SampleStepTrack(visibility[section].keys, time) != 0);
    if (HasKeysAt(definition.GetPositionTracks(), section))
        node.SetPosition(definition.GetPositionTracks()[section].track->Evaluate(time));
    if (HasKeysAt(definition.GetRotationTracks(), section))
    {
        // Starts from the node's present rotation, since the sampler may leave its output
        // unwritten.
        Quaternion rotation = node.GetRotation();
        SampleRotationTrack(definition.GetRotationTracks()[section].track, time, rotation);
        node.SetRotation(rotation);
    }
    if (HasKeysAt(definition.GetScaleTracks(), section))
        node.SetScale(definition.GetScaleTracks()[section].track->Evaluate(time));
}

void c3dNodeKeyframer::Blend(int fromSection, float fromTime, int toSection, float toTime, float weight)
{
    c3dNode* node = TargetNode();
    if (!node)
        return;
    const cBase3dNodeKeyframer& definition = NodeDefinition();
    // The times are not compared, so a repeat only spares channels whose value does not depend on
    // time.
    const bool repeat = fromSection == m_LastFrom && toSection == m_LastTo && weight == m_LastBlend;
    tVec3<float> position, scale;
    Quaternion rotation;
    if (BlendChannels(definition.GetPositionTracks(), fromSection, fromTime, toSection, toTime, weight, repeat,
                      position))
        node->SetPosition(position);
    if (BlendChannels(definition.GetRotationTracks(), fromSection, fromTime, toSection, toTime, weight, repeat,
                      rotation))
        node->SetRotation(rotation);
    if (BlendChannels(definition.GetScaleTracks(), fromSection, fromTime, toSection, toTime, weight, repeat, scale))
        node->SetScale(scale);
    m_LastFrom = fromSection;
    m_LastTo = toSection;
    m_LastBlend = weight;
}

cMover* c3dNodeKeyframer::Clone() const
{
    // The clone shares the definition but has no target yet; the caller sets one, as cFlare::Clone
    // does.
    return new c3dNodeKeyframer(static_cast<cBase3dNodeKeyframer*>(GetDefinition()));
}
