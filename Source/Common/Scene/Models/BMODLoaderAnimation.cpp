// The loader's animation chunks: "ASEC" sections and their four kinds of
// track, with the thinning of keys that lie too close together.
#include "Common/Scene/Models/BMODLoader.h"

#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Models/BmodFormat.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/System/ChunkStream.h"
#include "Common/System/Exception.h"

#include <algorithm>

namespace
{
// The ignored floats of a rotation key, between its time and its rotation.
constexpr int kRotationKeyPadding = 5;
// The keys of a plain track, which no chunk of the format holds.
constexpr int kPlainKeySize = 12;

// The track of the section's channel, made and owned by the channel; a
// track read before for the same section goes.
template <class tTrack, class tChannel>
tTrack& FreshTrack(tChannel& channel)
{
    // Only a track the channel owns is deleted; a borrowed one is just replaced. The reference
    // returned stays good until the channel's track is next replaced or dropped.
    if (channel.ownsTrack)
        delete channel.track;
    channel.track = new tTrack;
    channel.ownsTrack = 1;
    return *channel.track;
}

template <class tChannel>
void DropChannel(tChannel& channel)
{
    if (channel.ownsTrack)
        delete channel.track;
    // Pointer and flag are cleared together, so dropping the same channel twice deletes nothing
    // the second time.
    channel.track = nullptr;
    channel.ownsTrack = 0;
}

// A list whose single entry holds at most one key animates nothing: it
// loses that entry. A list whose entries hold no keys at all is emptied.
template <class tList, class tKeyCount, class tDrop>
void Tidy(tList& list, tKeyCount keyCount, tDrop drop)
{
    // Two sections of one key each are kept, since the value may differ between them; only a lone
    // section with 0 or 1 keys counts as still.
    const bool single = list.count == 1 && keyCount(list[0]) <= 1;
    const bool empty = std::all_of(list.begin(), list.end(), [&](const auto& entry) { return keyCount(entry) == 0; });
    if (!single && !empty)
        return;
    // The list is kept whole or emptied whole, so the entries that stay keep their section number
    // as index. Tracks are dropped before the count goes to zero, while the entries can still be
    // reached.
    for (auto& entry : list)
        drop(entry);
    list.SetCount(0);
}
} // namespace

// With a spacing of 300 and keys at 0, 100, 300, 450 and 500, the keys at 0, 300 and 500 stay: 100
// and 450 lie too close to the last kept, and 500 stays as the last of the run.
bool cBMODLoader::KeepKey(int index, int count, float time, float& lastKept) const
{
    if (index == 0)
        lastKept = time;
    // The negated comparison also drops an inner key whose time is not a number.
    if (index != 0 && index != count - 1 && !(lastKept + m_KeySpacing <= time))
        return false;
    lastKept = time;
    return true;
}

// Each call adds one section. The track readers find it as the last one, so it must be added
// before the child chunks are read.
void cBMODLoader::ReadAnimSection(cBase3dNode& node, int64_t end)
{
    const int32_t append = ReadInt();
    // The cast is unchecked: a node that comes here must hold no keyframer or one of this type.
    auto* keyframer = static_cast<cBase3dNodeKeyframer*>(node.GetBaseKeyframer());
    if (append == 0)
    {
        // A second first section starts the node's animation afresh.
        if (keyframer)
            keyframer->DropReference();
        keyframer = new cBase3dNodeKeyframer;
        node.SetBaseKeyframer(keyframer);
    }
    else if (!keyframer)
        throw cException(kChunkFileError, kSimpleExceptionKind);

    // The qualified call picks cBaseMotivator's own IsHidden, without virtual dispatch.
    keyframer->AddSection().defaultHidden = node.cBaseMotivator::IsHidden() ? 1 : 0;
    const int section = keyframer->GetSectionCount() - 1;
    // The rest values are set before the tracks are read, so a section without a track chunk for a
    // channel still has them.
    keyframer->GetPositionTracks()[section].rest = node.GetPosition();
    keyframer->GetRotationTracks()[section].rest = node.GetRotation();
    keyframer->GetScaleTracks()[section].rest = node.GetScale();
    ReadChunkList(end, [&](uint32_t tag, int64_t) {
        switch (tag)
        {
        case bmod::kTagPositionTrack:
            ReadPositionTrack(*keyframer, node.GetPosition());
            return true;
        case bmod::kTagRotationTrack:
            ReadRotationTrack(*keyframer, node.GetRotation());
            return true;
        case bmod::kTagScaleTrack:
            ReadScaleTrack(*keyframer, node.GetScale());
            return true;
        case bmod::kTagVisibilityTrack:
            ReadVisibilityTrack(*keyframer);
            return true;
        default:
            return false;
        }
    });
}

void cBMODLoader::ReadVectorTrack(cVectorChannel& channel, int keySize)
{
    const int32_t count = ReadInt();
    // The count is checked before the channel's earlier track is replaced, so a count that fails
    // leaves that track in place.
    CheckRecords(count, keySize);
    cVectorTrack& track = FreshTrack<cVectorTrack>(channel);
    // A scale key ends with its axis, which is not used.
    const uint64_t unused = uint64_t(keySize - bmod::kPositionKeySize);
    float lastKept = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        cVectorTrack::cKey key;
        key.time = ReadFloat();
        key.tension = ReadFloat();
        key.continuity = ReadFloat();
        key.bias = ReadFloat();
        key.easeTo = ReadFloat();
        key.easeFrom = ReadFloat();
        ReadVector(key.value);
        Stream().Skip(unused);
        // The choice comes after the whole key is read, so a dropped key still moves the cursor on
        // to the next one.
        if (KeepKey(i, count, key.time, lastKept))
            track.AddKey(key);
    }
    track.dirty = true;
}

void cBMODLoader::ReadPositionTrack(cBase3dNodeKeyframer& keyframer, const tVec3<float>& rest)
{
    // This value belongs to the whole keyframer, not to the section: the last position track read
    // sets it.
    keyframer.restPosition = rest;
    ReadVectorTrack(keyframer.GetPositionTracks()[keyframer.GetSectionCount() - 1], bmod::kPositionKeySize);
}

void cBMODLoader::ReadRotationTrack(cBase3dNodeKeyframer& keyframer, const Quaternion& rest)
{
    keyframer.restRotation = rest;
    const int32_t count = ReadInt();
    CheckRecords(count, bmod::kRotationKeySize);
    cQuaternionSpline& track =
        FreshTrack<cQuaternionSpline>(keyframer.GetRotationTracks()[keyframer.GetSectionCount() - 1]);
    float lastKept = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const float time = ReadFloat();
        // These 5 floats, 20 bytes, are passed over for dropped keys too.
        Stream().Skip(kRotationKeyPadding * sizeof(float));
        Quaternion rotation;
        ReadQuaternion(rotation);
        if (KeepKey(i, count, time, lastKept))
            track.AddKey(time, rotation);
    }
}

void cBMODLoader::ReadScaleTrack(cBase3dNodeKeyframer& keyframer, const tVec3<float>& rest)
{
    keyframer.restScale = rest;
    ReadVectorTrack(keyframer.GetScaleTracks()[keyframer.GetSectionCount() - 1], bmod::kScaleKeySize);
}

void cBMODLoader::ReadVisibilityTrack(cBase3dNodeKeyframer& keyframer)
{
    const int32_t count = ReadInt();
    CheckRecords(count, bmod::kVisibilityKeySize);
    // Unlike the other tracks, this one is added to, not replaced, and its keys are not thinned: a
    // second chunk for the section appends.
    cStepTrack& track = keyframer.GetVisibilityTracks()[keyframer.GetSectionCount() - 1];
    track.keys.SetCapacity(track.keys.count + count);
    for (int32_t i = 0; i < count; ++i)
    {
        const float time = ReadFloat();
        // The file's value is turned round: 0 becomes hidden (1), anything else becomes shown (0).
        const uint8_t hidden = ReadInt() == 0 ? 1 : 0;
        track.keys.Add({time, hidden});
    }
}

void cBMODLoader::ReadPlainTrack(cBase3dNodeKeyframer& keyframer)
{
    const int32_t count = ReadInt();
    CheckRecords(count, kPlainKeySize);
    const int sections = keyframer.GetSectionCount();
    if (sections > 0)
    {
        if (cVectorTrack* track = keyframer.GetPositionTracks()[sections - 1].track)
            track->keys.SetCapacity(track->keys.count + count);
    }
    // The keys are passed over even when no section or track took the reservation; a count of 3
    // moves the cursor 36 bytes.
    Stream().Skip(uint64_t(count) * kPlainKeySize);
}

void cBMODLoader::TidyKeyframer(cBase3dNode& node)
{
    auto* keyframer = static_cast<cBase3dNodeKeyframer*>(node.GetBaseKeyframer());
    if (!keyframer)
        return;
    // These tracks hold their keys themselves, so there is nothing to drop before the list is
    // emptied.
    Tidy(
        keyframer->GetVisibilityTracks(), [](const cStepTrack& track) { return track.keys.count; },
        [](cStepTrack&) {});
    const auto keys = [](const auto& channel) { return channel.KeyCount(); };
    const auto drop = [](auto& channel) { DropChannel(channel); };
    // Each list is judged alone: a node that only turns can lose its position and scale lists and
    // keep its rotations.
    Tidy(keyframer->GetPositionTracks(), keys, drop);
    Tidy(keyframer->GetRotationTracks(), keys, drop);
    Tidy(keyframer->GetScaleTracks(), keys, drop);
}
