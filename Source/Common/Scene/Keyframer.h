// Keyframers: the recorded animation of a node, split like every scene
// thing into a shared definition and per-instance players.
//
// A definition (cBaseKeyframer; for nodes cBase3dNodeKeyframer, filled by
// the model loader) holds one entry per animation section of the model: a
// visibility track of step keys, and for nodes a position, a rotation and a
// scale channel, each a rest value and an optional track of keys. A player
// (cKeyframer; for nodes c3dNodeKeyframer) belongs to one node instance and
// writes the values of a section at a time into it, or blends two sections.
// A channel without keys leaves the node's value alone when a section is
// played, and gives its rest value when sections are blended.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/Scene/QuaternionSpline.h"
#include "Common/Scene/Roots/Mover.h"
#include "Common/System/Array.h"
#include "Common/System/Spline.h"

#include <cstdint>

class c3dNode;

// ---------------------------------------------------------------- tracks

struct cStepKey
{
    float time;
    uint8_t hidden;
};

// A section's visibility: step keys, and the node's hidden flag of the
// model file as the section's default.
struct cStepTrack
{
    uint8_t defaultHidden = 0;
    tArray<cStepKey> keys;
};

// A section's channel: the rest value and a track the entry may own.
// Entries are plain records that move bytewise when their array grows; the
// keyframer frees the tracks it owns when it goes.
template <class tValue, class tTrack>
struct tChannel
{
    tValue rest;
    tTrack* track;
    uint8_t ownsTrack;

    int KeyCount() const { return track ? track->keys.count : 0; }
};

using cVectorTrack = tSpline<tVec3<float>>;
using cVectorChannel = tChannel<tVec3<float>, cVectorTrack>;
using cRotationChannel = tChannel<Quaternion, cQuaternionSpline>;

// The key whose step holds the time: key i for key[i].time <= time <
// key[i + 1].time, the last key when there is none such (before the first,
// at or after the last, a single key); 0 for an empty track.
uint8_t SampleStepTrack(const tArray<cStepKey>& keys, float time);
// The first key's rotation before it, the last key's at and after it, the
// track's blend between; a null track leaves `out` as it is.
void SampleRotationTrack(const cQuaternionSpline* track, float time, Quaternion& out);

// ---------------------------------------------------------------- definitions

class cBaseKeyframer : public cBaseMover
{
    DECLARE_TAGS(cBaseKeyframer, cBaseMover);

public:
    using cBaseMover::cBaseMover;

    // Appends an empty section; its visibility track.
    virtual cStepTrack& AddSection();

    int GetSectionCount() const { return m_VisibilityTracks.count; }
    tArray<cStepTrack>& GetVisibilityTracks() { return m_VisibilityTracks; }
    const tArray<cStepTrack>& GetVisibilityTracks() const { return m_VisibilityTracks; }

private:
    tArray<cStepTrack> m_VisibilityTracks;
};

class cBase3dNodeKeyframer : public cBaseKeyframer
{
    DECLARE_TAGS(cBase3dNodeKeyframer, cBaseKeyframer);

public:
    using cBaseKeyframer::cBaseKeyframer;
    // Frees the tracks the channels own.
    ~cBase3dNodeKeyframer() override;

    // Appends a section with empty channels: no tracks, rest values zero
    // (the rotation's the identity) until the model loader sets them.
    cStepTrack& AddSection() override;

    tArray<cVectorChannel>& GetPositionTracks() { return m_PositionTracks; }
    tArray<cRotationChannel>& GetRotationTracks() { return m_RotationTracks; }
    tArray<cVectorChannel>& GetScaleTracks() { return m_ScaleTracks; }
    const tArray<cVectorChannel>& GetPositionTracks() const { return m_PositionTracks; }
    const tArray<cRotationChannel>& GetRotationTracks() const { return m_RotationTracks; }
    const tArray<cVectorChannel>& GetScaleTracks() const { return m_ScaleTracks; }

    // The rest pose of the animated node, as the model loader last read it.
    tVec3<float> restPosition = {0, 0, 0};
    Quaternion restRotation = {0, 0, 0, 1};
    tVec3<float> restScale = {1, 1, 1};

private:
    tArray<cVectorChannel> m_PositionTracks;
    tArray<cRotationChannel> m_RotationTracks;
    tArray<cVectorChannel> m_ScaleTracks;
};

// ---------------------------------------------------------------- players

class cKeyframer : public cMover
{
    DECLARE_TAGS(cKeyframer, cMover);

public:
    // Takes a reference on the definition, gives it back when it goes.
    explicit cKeyframer(cBaseKeyframer* definition);
    cKeyframer(const cKeyframer&) = delete;
    cKeyframer& operator=(const cKeyframer&) = delete;
    ~cKeyframer() override;

    // The player of a definition: a node keyframer for a node definition,
    // null for any other kind (light motivators make their own,
    // LightKeyframer.h). The caller links the target both ways.
    static cKeyframer* CreateFor(cBaseMover* definition);

    cBaseKeyframer* GetDefinition() const { return m_Definition; }

private:
    cBaseKeyframer* m_Definition;
};

class c3dNodeKeyframer : public cKeyframer
{
    DECLARE_TAGS(c3dNodeKeyframer, cKeyframer);

public:
    explicit c3dNodeKeyframer(cBase3dNodeKeyframer* definition) : cKeyframer(definition) {}

    // Weight 0 gives exactly the first section's values, 1 exactly the
    // second's, between the straight-line blend (positions, scales) and the
    // spherical one (rotations). The visibility takes no part. Blending the
    // same sections by the same weight again redoes only the channels whose
    // tracks have more than one key.
    void Blend(int fromSection, float fromTime, int toSection, float toTime, float weight) override;
    // EvaluateSection of the definition on the target node.
    void Evaluate(int section, float time) override;
    // A player of the same definition with nothing blended yet.
    cMover* Clone() const override;
    // Sets the node's hidden flag, position, rotation and scale from the
    // section's tracks that have keys; a section past a list leaves that
    // kind of value alone.
    virtual void EvaluateSection(const cBase3dNodeKeyframer& definition, c3dNode& node, int section, float time);

private:
    c3dNode* TargetNode() const;
    const cBase3dNodeKeyframer& NodeDefinition() const;

    int m_LastFrom = -1;
    int m_LastTo = -1;
    float m_LastBlend = -1.0f;
};
