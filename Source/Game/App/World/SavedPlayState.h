// cSavedPlayState: what a save game keeps of the state a running mission
// shares with the whole process: the random streams, the runtime generator
// that seeds them and starts timers at random, and the game-logic timer
// server's clock and slot phases. Without them a loaded game draws other
// numbers and runs its periodic work in other phases than the game that was
// saved, and its future parts from the one it would have had.
//
// It is a section "PlayState" of the save game's ".world" file, after the
// world's own: each item one quoted text of decimal numbers
//     Random  "s0 s1 ... s19"          the twenty streams
//     Clock   "clock runtimeState"     the game-logic clock (ms), the runtime generator
//     Slots   "due previous rank ..."  three numbers for each of the 31 slots, in id order
// A save without the section still loads, with the state it finds.
#pragma once

#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"

#include <array>
#include <cstdint>
#include <optional>

class CString;
class cIASection;

class cSavedPlayState
{
public:
    static constexpr const char* kSectionName = "PlayState";

    // The process's state now.
    static cSavedPlayState Take();
    // The section under `root`, or nothing when the save has none; a section
    // that is not whole and sound raises cFileException naming `fileName`.
    static std::optional<cSavedPlayState> Read(const cIASection& root, const CString& fileName);

    void Write(cIASection& root) const;
    // Puts the process back into this state.
    void Restore() const;

    const std::array<int32_t, cRandom::kStreamCount>& GetStreams() const { return m_Streams; }
    const cTimerPhases& GetLogicPhases() const { return m_LogicPhases; }

private:
    std::array<int32_t, cRandom::kStreamCount> m_Streams{};
    uint32_t m_RuntimeState = 0;
    cTimerPhases m_LogicPhases;
};
