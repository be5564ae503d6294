// cTrapDetector lets a unit spot hidden traps: every "trap_detection_interval"
// seconds, while the unit stands, walks or lies still, each armed trap the
// unit's side has not yet found that lies in the unit's sight and nearer than
// its TrapDetectionDistance is found by that side, and the unit says so.
// Traps are visited in the world's order, so several found in one check are
// found alike on every peer.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Game/Entities/UnitServices.h"

class cTrap;
class cUnit;

class cTrapDetector : public cRoot, public iTrapDetector
{
public:
    // The line-of-sight tests of the check: all but the units in the way.
    static constexpr int kTrapSightMask = 61;
    static constexpr int kTrapFoundSpeech = 47;
    // The shortest interval counted (seconds); a shorter one, or one that is
    // not a number, is raised at its first meeting (told once in the editor
    // form) and taken as this.
    static constexpr float kShortestInterval = 0.1f;
    // The most checks between two searches.
    static constexpr float kLongestInterval = 1e9f;

    explicit cTrapDetector(cUnit& unit) : m_Unit(unit) {}

    void Reset() override { m_Counter = 0; }
    uint32_t Check(int slot) override;
    // The checks between two searches by the current "trap_detection_interval".
    static int GetCheckInterval();

private:
    void Search();

    cUnit& m_Unit;
    int m_Counter = 0;
    // The candidates of the last search, kept so that a search does not
    // allocate.
    tArray<cTrap*> m_Traps;
};
