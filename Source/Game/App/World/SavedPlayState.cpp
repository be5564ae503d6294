/*
 * Carries the random streams, the runtime generator's state and the game-logic timer phases
 * between the running process and one section of decimal numbers. Saving goes through Take and
 * then Write, loading through Read and then Restore. Read fills and checks a separate object
 * without touching the process, so a damaged section throws before any of that state has changed.
 * Write puts the numbers in the order Read expects, so the two must be edited together.
 */
#include "Game/App/World/SavedPlayState.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/RuntimeRand.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr const char* kRandomItem = "Random";
constexpr const char* kClockItem = "Clock";
constexpr const char* kSlotsItem = "Slots";
constexpr int kNumbersPerSlot = 3;

// A space goes before each number but the first: {5, -3} gives "5 -3", and an empty list gives an
// empty text.
std::string Joined(const std::vector<int64_t>& numbers)
{
    std::string text;
    for (int64_t number : numbers)
        text += (text.empty() ? "" : " ") + std::to_string(number);
    return text;
}

// Exactly `count` decimal numbers from `min` to `max`, or the reason why not.
std::vector<int64_t> Numbers(const cIASection& section, const char* item, size_t count, int64_t min, int64_t max,
                             const CString& fileName)
{
    // Only builds the exception, with the item's name in front of the reason; the places that call
    // it do the throwing.
    const auto fail = [&](const char* why) {
        return cFileException(0, fileName, CString("PlayState ") + item + ": " + why);
    };
    // Write stores a whole list as one string value, so an item with several values or with a bare
    // number is refused.
    const cIAItem* entry = section.GetItem(item);
    if (!entry || entry->GetValueCount() != 1 || entry->IsNumber(0))
        throw fail("missing or not one text of numbers");
    const CString text = entry->GetString(0);
    std::vector<int64_t> numbers;
    const char* at = text.GetString();
    while (*at == ' ')
        ++at;
    while (*at)
    {
        // errno is cleared first because strtoll sets it on overflow but does not reset it on
        // success. A text without digits leaves end at the start, and a tail such as the x of
        // "12x" is caught by the test of *end.
        char* end = nullptr;
        errno = 0;
        const long long number = std::strtoll(at, &end, 10);
        if (end == at || errno == ERANGE || (*end && *end != ' ') || number < min || number > max)
            throw fail("a value is not a number in range");
        numbers.push_back(number);
        at = end;
        while (*at == ' ')
            ++at;
    }
    if (numbers.size() != count)
        throw fail(numbers.size() < count ? "too few values" : "too many values");
    return numbers;
}

// The slots' phases as a stepped server leaves them: each due at most one
// period ahead and not further behind than one step and period, its previous
// due no later, and the ranks a permutation.
void CheckPhases(const cTimerPhases& phases, const CString& fileName)
{
    // Read has already held each rank to 0 to kTimerSlotCount - 1, which the indexing below needs.
    // As many ranks as slots, all in range and none repeated, must be a permutation.
    std::array<bool, kTimerSlotCount> ranked{};
    for (int slot = 0; slot < kTimerSlotCount; ++slot)
    {
        const auto i = size_t(slot);
        const int64_t period = cTimerServer::GetSlotPeriod(slot);
        // Subtracted in 64 bits, since two 32-bit times can lie further apart than 32 bits can
        // hold. With a period of 100 and the clock at 1000, a due time of 1100 passes and 1101 is
        // refused.
        const int64_t ahead = int64_t(phases.due[i]) - phases.clock;
        const int64_t since = int64_t(phases.due[i]) - phases.previousDue[i];
        const int rank = phases.rank[i];
        if (ahead > period || ahead < -(kMaxTimerStepMs + period) || since < 0 || since > kMaxTimerStepMs + period ||
            ranked[size_t(rank)])
            throw cFileException(0, fileName, "PlayState Slots: the timer phases do not fit together");
        ranked[size_t(rank)] = true;
    }
}
} // namespace

cSavedPlayState cSavedPlayState::Take()
{
    cSavedPlayState state;
    for (int stream = 0; stream < cRandom::kStreamCount; ++stream)
        state.m_Streams[size_t(stream)] = cRandom::Instance()->GetSeed(stream);
    state.m_RuntimeState = CrtRandState();
    state.m_LogicPhases = GameLogicTimerServer.GetPhases();
    return state;
}

std::optional<cSavedPlayState> cSavedPlayState::Read(const cIASection& root, const CString& fileName)
{
    const cIASection* section = root.GetSection(kSectionName);
    if (!section)
        return std::nullopt;
    constexpr int64_t kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;
    cSavedPlayState state;
    const std::vector<int64_t> streams =
        Numbers(*section, kRandomItem, cRandom::kStreamCount, kInt32Min, kInt32Max, fileName);
    for (size_t i = 0; i < streams.size(); ++i)
        state.m_Streams[i] = int32_t(streams[i]);
    // The two numbers have different types, so both are read within a joint range and then held to
    // their own: 3000000000 is accepted as the runtime state but refused as the clock.
    const std::vector<int64_t> clock = Numbers(*section, kClockItem, 2, kInt32Min, UINT32_MAX, fileName);
    if (clock[0] > kInt32Max || clock[1] < 0)
        throw cFileException(0, fileName, "PlayState Clock: a value is not a number in range");
    state.m_LogicPhases.clock = int32_t(clock[0]);
    state.m_RuntimeState = uint32_t(clock[1]);
    const std::vector<int64_t> slots =
        Numbers(*section, kSlotsItem, size_t(kTimerSlotCount * kNumbersPerSlot), kInt32Min, kInt32Max, fileName);
    // Slot 2 takes the numbers at indexes 6, 7 and 8. The rank is tested here because CheckPhases
    // uses it as an index.
    for (size_t slot = 0; slot < size_t(kTimerSlotCount); ++slot)
    {
        state.m_LogicPhases.due[slot] = int32_t(slots[slot * kNumbersPerSlot]);
        state.m_LogicPhases.previousDue[slot] = int32_t(slots[slot * kNumbersPerSlot + 1]);
        const int64_t rank = slots[slot * kNumbersPerSlot + 2];
        if (rank < 0 || rank >= kTimerSlotCount)
            throw cFileException(0, fileName, "PlayState Slots: a slot's rank is out of range");
        state.m_LogicPhases.rank[slot] = int32_t(rank);
    }
    CheckPhases(state.m_LogicPhases, fileName);
    return state;
}

void cSavedPlayState::Write(cIASection& root) const
{
    cIASection* section = root.AddSection(kSectionName);
    const std::vector<int64_t> streams(m_Streams.begin(), m_Streams.end());
    section->AddItem(kRandomItem)->AddString(Joined(streams).c_str());
    // Both values widen to 64 bits, so a runtime state above INT32_MAX is written as a positive
    // number, the form Read accepts.
    section->AddItem(kClockItem)->AddString(Joined({m_LogicPhases.clock, m_RuntimeState}).c_str());
    std::vector<int64_t> slots;
    for (size_t slot = 0; slot < size_t(kTimerSlotCount); ++slot)
        slots.insert(slots.end(),
                     {m_LogicPhases.due[slot], m_LogicPhases.previousDue[slot], m_LogicPhases.rank[slot]});
    section->AddItem(kSlotsItem)->AddString(Joined(slots).c_str());
}

// Overwrites the streams, the runtime generator and the timer phases; a caller that may want the
// present state back must Take it first.
void cSavedPlayState::Restore() const
{
    for (int stream = 0; stream < cRandom::kStreamCount; ++stream)
        cRandom::Instance()->SetSeed(stream, m_Streams[size_t(stream)]);
    CrtSrand(m_RuntimeState);
    GameLogicTimerServer.SetPhases(m_LogicPhases);
}
