// cFOWBeacon: a circle the fog of war shows as seen while the beacon is
// active, which can make the units inside it visible to every side and put
// a mark on the in-game map. Scripts switch it with SetEnabled; each real
// change of Active stamps the change time, from which the map mark blinks.
#pragma once

#include "Game/Entities/Waypoint.h"

#include <cstdint>

class cFOWBeacon : public cRangedWaypoint
{
    DECLARE_CLASS(cFOWBeacon, cRangedWaypoint);

public:
    // The change time is the system clock's milliseconds at construction.
    cFOWBeacon();

    // A new game starts unrevealed.
    void InitControllers() override { m_Revealed = false; }
    // Switching an active beacon on again changes nothing; anything else
    // sets Active and stamps the change time.
    void SetEnabled(bool enabled) override;

    virtual bool GetActive() const { return m_Active; }
    virtual bool GetMiniMapMark() const { return m_MiniMapMark; }
    virtual void SetMiniMapMark(bool mark) { m_MiniMapMark = mark; }
    virtual void SetRevealed(bool revealed) { m_Revealed = revealed; }
    virtual bool& GetRevealed() { return m_Revealed; }
    virtual bool GetShowUnits() const { return m_ShowUnits; }
    virtual void SetShowUnits(bool show) { m_ShowUnits = show; }

    int32_t GetChangeTime() const { return m_ChangeTime; }

    static void DeclareClass(cClass1& c);

private:
    bool m_Active = true;
    bool m_MiniMapMark = true;
    bool m_Revealed = false;
    int32_t m_ChangeTime;
    bool m_ShowUnits = false;
};
