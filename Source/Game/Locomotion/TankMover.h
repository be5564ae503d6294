// cTankMover: drives a tracked vehicle along its unit's path. The hull
// steers toward the next waypoint at a bounded turn rate, stops and turns on
// the spot when the heading error is large, slows down for turns it cannot
// make at its speed and for the end of the path, and rests on the ground.
// The left and right track meshes scroll their texture by the distance each
// track travelled.
#pragma once

#include "Game/Locomotion/EntityMover.h"

class c3dObject;
class cTankMoverProps;

class cTankMover : public cEntityMover
{
    DECLARE_CLASS(cTankMover, cEntityMover);

public:
    static constexpr const char* kLeftTrackNode = "track_left";
    static constexpr const char* kRightTrackNode = "track_right";
    // The texture matrix each track's material reads.
    static constexpr int kLeftTrackMatrix = 0;
    static constexpr int kRightTrackMatrix = 1;

    explicit cTankMover(cUnit* owner);

    void Init() override;
    void Update() override;
    // A hull whose heading was just read from its orientation keeps it.
    void OnDirectionSynced() override;
    // Adds each track's travel since the last call to its scroll and shows
    // the scrolls through the track meshes' texture matrices.
    virtual void UpdateTracks();

    float GetLeftScroll() const { return m_LeftScroll; }
    float GetRightScroll() const { return m_RightScroll; }

    static void DeclareClass(cClass1&) {}

private:
    const cTankMoverProps& GetTankProps() const;
    void FollowPath(bool keepMoving);
    void CoastAndTurn(bool keepMoving);

    float m_LeftScroll = 0;
    float m_RightScroll = 0;
    tVec3<float> m_LastLeftPoint = {0, 0, 0};
    tVec3<float> m_LastRightPoint = {0, 0, 0};
    c3dObject* m_LeftTrack = nullptr;  // the model's, not owned
    c3dObject* m_RightTrack = nullptr; // the model's, not owned
};
