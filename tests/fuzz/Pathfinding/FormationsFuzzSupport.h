// The formations file over inputs made of bytes: one input is the whole of
// the file LoadFormations reads. It may refuse the file with a cException;
// nothing may crash, a loaded file has only finite places, so every member
// heading is finite, so is every offset of a place of sane size (a place
// near the float range may overflow when turned), a place past the last one
// is (0, 0), and a loaded file saved and read back gives the same offsets
// and headings.
// Shared by the libFuzzer target and the replay of kept inputs in test_AI.
#pragma once

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/AI/Formation.h"
#include "Platform/Framework/MessageBox.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace FormationsFuzz
{
inline constexpr const char* kInputFile = "formations.inf";
inline constexpr const char* kSavedFile = "formations-saved.inf";
// Offsets are asked for at this turn of the squad.
inline constexpr float kTurn = 0.7f;
// Places within this distance turn without overflow.
inline constexpr float kSaneReach = 1e30f;

inline bool PlacesAreSound(const cFormation& formation)
{
    const int count = formation.GetPositionCount();
    for (int p = 0; p < count; ++p)
    {
        const tVec3<float> place = formation.GetPositionAt(p)->GetPosition();
        const tVec2 offset = formation.GetMemberOffset(p, kTurn);
        const bool sane = std::fabs(place.x) < kSaneReach && std::fabs(place.y) < kSaneReach;
        if ((sane && (!std::isfinite(offset.x) || !std::isfinite(offset.y))) ||
            !std::isfinite(formation.GetPositionDirection(p)))
            return false;
    }
    const tVec2 past = formation.GetMemberOffset(count, kTurn);
    return past.x == 0 && past.y == 0;
}

inline bool SameOffsets(const cFormations& a, const cFormations& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int f = 0; f < a.GetCount(); ++f)
    {
        const cFormation& x = *a.GetAt(f);
        const cFormation& y = *b.GetAt(f);
        if (x.GetPositionCount() != y.GetPositionCount())
            return false;
        for (int p = 0; p < x.GetPositionCount(); ++p)
        {
            const tVec2 u = x.GetMemberOffset(p, kTurn), v = y.GetMemberOffset(p, kTurn);
            if (u.x != v.x || u.y != v.y || x.GetPositionDirection(p) != y.GetPositionDirection(p))
                return false;
        }
    }
    return true;
}
} // namespace FormationsFuzz

// One input, written as the formations file and loaded (the data root is the caller's).
inline bool FormationsInputHolds(const uint8_t* data, size_t size)
{
    using namespace FormationsFuzz;
    {
        cFile file(kInputFile, kFileWrite);
        if (size > 0)
            file.Write(data, static_cast<int>(size));
    }
    const cInfErrorCatcher syntaxErrors;
    const tMessageBoxHandler previous = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
    bool holds = true;
    try
    {
        const std::unique_ptr<cFormations> formations = LoadFormations(kInputFile);
        for (int f = 0; f < formations->GetCount() && holds; ++f)
            holds = PlacesAreSound(*formations->GetAt(f));
        if (holds)
        {
            SaveFormations(*formations, kSavedFile);
            holds = SameOffsets(*formations, *LoadFormations(kSavedFile));
        }
    }
    catch (const cException&)
    {
    }
    SetMessageBoxHandler(previous);
    return holds;
}
