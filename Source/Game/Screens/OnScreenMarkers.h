// On-screen markers: short-lived drawings the in-game screen keeps over
// the 3D view. The one kind is the enemy marker: when a unit of the player's
// side is hit by an attacker the side does not see, a red pulsing bar lies
// beside the victim on the line from where the shot came, visible for
// "enemy_marker_visibility" milliseconds of game time and dropped after
// "enemy_marker_visibility_fade". A second marker pointing within half a
// radian of one already shown is refused.
//
// The set never outlives what its markers point at: a victim leaving the
// world takes its markers along, and markers that end are removed after
// the pass that ended them. Nothing here touches the simulation or its
// random streams: the pulse's phase comes from the marker's own number.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class cCamera;
class cEntity;
class cOnScreenMarkers;

class cOnScreenMarker : public cObject
{
    DECLARE_CLASS(cOnScreenMarker, cObject);

public:
    // Only the damage path makes markers.
    static constexpr bool kCreatedByName = false;

    // Once a frame; false when the marker has ended and is to go.
    virtual bool Update(cOnScreenMarkers&) { return true; }
    // Whether a new marker may join the set.
    virtual bool Accept(const cOnScreenMarkers&) const { return true; }
    // The entity the marker belongs to, if any: it goes with that entity.
    virtual const cEntity* GetSubject() const { return nullptr; }

};

class cEnemyMarker : public cOnScreenMarker
{
    DECLARE_CLASS(cEnemyMarker, cOnScreenMarker);

public:
    static constexpr float kSameDirection = 0.5f;
    static constexpr float kNearGap = 2.0f;
    static constexpr float kFarGap = 5.25f;
    static constexpr float kWidth = 0.24f;

    // Where the unseen attacker stood and the unit it hit.
    cEnemyMarker(const tVec3<float>& position, cEntity& victim);

    bool Update(cOnScreenMarkers& set) override;
    bool Accept(const cOnScreenMarkers& set) const override;
    const cEntity* GetSubject() const override { return m_Victim; }

    int GetStartTime() const { return m_StartTime; }
    // The offset added to the game time (milliseconds) to make the pulse's k.
    uint32_t GetPhase() const { return m_Phase; }
    // The unit direction from the attacker to the victim (zero when they meet).
    tVec3<float> Direction() const;
    // The bar's two ends at that game time (milliseconds): near and far from the victim.
    void BarEnds(uint32_t gameTimeMs, tVec3<float>& nearEnd, tVec3<float>& farEnd) const;

private:
    tVec3<float> m_Position;
    cEntity* m_Victim;
    int m_StartTime = -1;
    // Keeps the markers' pulses out of step.
    uint32_t m_Phase;
};

// What the markers need of the game: its clock, its parameters and a
// place to draw. The game's is the world's; tests record.
class iOnScreenMarkersHost
{
public:
    virtual ~iOnScreenMarkersHost() = default;
    // The world's GameTime x 10 (milliseconds of play).
    virtual int GetGameTimeMs() const = 0;
    // "enemy_marker_visibility" and "enemy_marker_visibility_fade".
    virtual int GetVisibleMs() const = 0;
    virtual int GetFadeMs() const = 0;
    virtual void DrawBar(const tVec3<float>& nearEnd, const tVec3<float>& farEnd, uint32_t colour) = 0;
};

// The running game's: the world's clock and camera, the game's parameters
// (a missing one is raised the first time it is asked for, DataErrors.h;
// after that it drops every marker at once).
std::unique_ptr<iOnScreenMarkersHost> MakeGameMarkersHost();

class cOnScreenMarkers
{
public:
    explicit cOnScreenMarkers(std::unique_ptr<iOnScreenMarkersHost> host);
    ~cOnScreenMarkers();
    cOnScreenMarkers(const cOnScreenMarkers&) = delete;
    cOnScreenMarkers& operator=(const cOnScreenMarkers&) = delete;

    // Takes the marker; a refused one is deleted at once.
    void Add(cOnScreenMarker* marker);
    // Every marker's frame, in the order they came; the ended ones go after the pass.
    void UpdateAll();
    // The markers of an entity that leaves the world go with it.
    void Forget(const cEntity& subject);
    void DeleteAll() { m_Markers.clear(); }

    int GetCount() const { return int(m_Markers.size()); }
    cOnScreenMarker& GetAt(int index) const { return *m_Markers[size_t(index)]; }
    iOnScreenMarkersHost& GetHost() const { return *m_Host; }

private:
    std::unique_ptr<iOnScreenMarkersHost> m_Host;
    std::vector<std::unique_ptr<cOnScreenMarker>> m_Markers;
};
