#include "Game/Entities/SquadSightMemo.h"

#include "Common/System/TimerServer.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"

#include <cstdint>
#include <vector>

namespace
{
// What the kept answers rest on besides the changes that are noted: the
// host and sight asked and the tick they were asked in.
struct cSightMemoKey
{
    const cEntityHost* host = nullptr;
    const iSight* sight = nullptr;
    int32_t due = 0;

    bool operator==(const cSightMemoKey&) const = default;
};

// An open-addressed table of (observer, other) answers. Each answer carries
// the generation it was made in; a new generation makes every slot free at
// once, without walking the table.
class cSquadSightTable
{
public:
    cSquadSightTable() : m_Slots(kFirstCapacity) {}

    bool Sees(const cSquad& observer, const cSquad& other)
    {
        Refresh();
        size_t at = Home(observer, other);
        for (; m_Slots[at].generation == m_Generation; at = (at + 1) & (m_Slots.size() - 1))
            if (m_Slots[at].observer == &observer && m_Slots[at].other == &other)
                return m_Slots[at].sees;
        const bool sees = observer.SeesSquad(other);
        m_Slots[at] = {&observer, &other, m_Generation, sees};
        if (++m_Kept * 2 > m_Slots.size())
            Grow();
        return sees;
    }

    void Drop()
    {
        ++m_Generation;
        m_Kept = 0;
    }

private:
    static constexpr size_t kFirstCapacity = 256; // a power of two

    struct cSlot
    {
        const cSquad* observer = nullptr;
        const cSquad* other = nullptr;
        uint64_t generation = 0; // 0 is never current
        bool sees = false;
    };

    // A new tick or another world's sight drops what was kept.
    void Refresh()
    {
        cEntityHost& host = GetEntityHost();
        const cSightMemoKey key{&host, host.GetSight(), GameLogicTimerServer.GetCurrentDue()};
        if (key == m_Key)
            return;
        m_Key = key;
        Drop();
    }

    size_t Home(const cSquad& observer, const cSquad& other) const
    {
        const auto a = reinterpret_cast<uintptr_t>(&observer);
        const auto b = reinterpret_cast<uintptr_t>(&other);
        const uint64_t mixed = (uint64_t(a) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(b) * 0xC2B2AE3D27D4EB4Full);
        return size_t(mixed >> 32) & (m_Slots.size() - 1);
    }

    void Grow()
    {
        std::vector<cSlot> old(m_Slots.size() * 2);
        old.swap(m_Slots);
        m_Kept = 0;
        for (const cSlot& slot : old)
            if (slot.generation == m_Generation)
            {
                size_t at = Home(*slot.observer, *slot.other);
                while (m_Slots[at].generation == m_Generation)
                    at = (at + 1) & (m_Slots.size() - 1);
                m_Slots[at] = slot;
                ++m_Kept;
            }
    }

    std::vector<cSlot> m_Slots;
    size_t m_Kept = 0;
    uint64_t m_Generation = 1;
    cSightMemoKey m_Key;
};

cSquadSightTable& SquadSightTable()
{
    // Never destroyed: squads ended at exit still note their going.
    static cSquadSightTable& s_Table = *new cSquadSightTable;
    return s_Table;
}
} // namespace

bool SquadSeesSquadThisTick(const cSquad& observer, const cSquad& other)
{
    return SquadSightTable().Sees(observer, other);
}

void NoteSquadSightChanged() { SquadSightTable().Drop(); }
