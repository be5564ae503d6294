#include "Game/Locomotion/TrapDetector.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"

#include <algorithm>
#include <cmath>

namespace
{
// The activities a unit looks for traps in: idle, moving, laying.
bool IsSearchingActivity(int activity) { return activity == 0 || activity == 2 || activity == 6; }

// Whether a point lies strictly nearer than `range`, by the rounded length.
// Most entities lie far beyond it: their squared distance, well over the
// squared range, settles it without the square root (the margin dwarfs the
// roundings, so the answer is the length's).
bool IsWithinReach(const tVec3<float>& offset, float range, float farSquared)
{
    const float squared = LengthSquared(offset);
    if (squared > farSquared)
        return false;
    return std::sqrt(squared) < range;
}
} // namespace

int cTrapDetector::GetCheckInterval()
{
    static cCachedGlobalParameter interval("trap_detection_interval"); // every unit asks every tick
    float seconds = interval.Get();
    if (!(seconds >= kShortestInterval))
    {
        // The interval is counted in tenths of a second: a shorter one is the
        // parameter's fault, raised at its first meeting (told once in the
        // editor form), then the shortest is taken.
        CString text;
        text.Format("Global parameter trap_detection_interval %g is below %g", double(seconds),
                    double(kShortestInterval));
        cDataErrors::RaiseOnce(cException(text, kSimpleExceptionKind));
        seconds = kShortestInterval;
    }
    // Tenths of a second, fractions dropped; at least one check, and no
    // more than an int holds.
    const float tenths = std::fmin(seconds * 10.0f, kLongestInterval);
    return tenths < 1.0f ? 1 : int(tenths);
}

uint32_t cTrapDetector::Check(int)
{
    if (!m_Unit.IsEnabled())
        return 0;
    ++m_Counter;
    if (m_Counter % GetCheckInterval() == 0 && IsSearchingActivity(m_Unit.GetActivity()))
        Search();
    return 0;
}

void cTrapDetector::Search()
{
    cEntityHost& host = GetEntityHost();
    const iSight* sight = host.GetSight();
    if (!sight)
        return;
    const int side = m_Unit.GetOwner();
    const float range = m_Unit.GetUnitProps().GetTrapDetectionDistance();
    const tVec3<float> from = m_Unit.GetPos();
    // (A range too small to square in a float settles nothing that way.)
    const float farSquared = range >= 1e-6f ? range * range * 1.001f : INFINITY;
    // Sight is the dearest test by far, and a trap in sight but out of reach
    // leaves nothing behind but its ProgLog line: while nobody reads that
    // channel, reach is tested first and sight only within it. Both tests
    // are pure, so what is found, and in which order, is the same.
    // Reach is read from the world's packed trap positions as the search
    // starts; the candidates are copied before any is marked, so nothing a
    // detection sets off can change the list under the walk.
    const bool reachFirst = !ProgLog.HasReader();
    const cWorldTraps& traps = host.GetWorldTraps();
    m_Traps.Clear();
    if (reachFirst)
    {
        const tArray<tVec3<float>>& positions = traps.GetPositions();
        for (int i = 0; i < traps.GetCount(); ++i)
            if (IsWithinReach(positions[i] - from, range, farSquared))
                m_Traps.Add(traps.GetTraps()[i]);
    }
    else
    {
        m_Traps.SetCount(traps.GetCount());
        std::copy(traps.GetTraps().begin(), traps.GetTraps().end(), m_Traps.begin());
    }
    for (cTrap* trap : m_Traps)
    {
        if (!trap->IsEnabled() || trap->IsDetectedBy(side))
            continue;
        if (!sight->HasLineOfSightBetween(m_Unit, *trap, kTrapSightMask, -1.0f))
            continue;
        if (!reachFirst)
        {
            ProgLog.Printf("cRandom::eShot - Refresh");
            if (!IsWithinReach(trap->GetPos() - from, range, farSquared))
                continue;
        }
        trap->MarkDetected(side);
        host.PlaySpeech(kTrapFoundSpeech, m_Unit);
    }
}
