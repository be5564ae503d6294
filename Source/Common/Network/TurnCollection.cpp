// Turn collection records.
#include "Common/Network/TurnCollection.h"

#include <algorithm>
#include <cstdlib>

namespace Network
{
namespace
{
// Turn numbers this far apart or closer (either way round the byte) are kept.
constexpr int kKeepDistance = 15;
// Plain differences above this are short distances across the wrap: turns 250 and 3 differ by 247,
// but are only 9 apart modulo 256.
constexpr int kWrapDistance = 240;
} // namespace

// expected is the number of units IsComplete waits for; RemoveUnit lowers it when a client leaves.
void cTurnCollection::SetupTurn(uint8_t turn, int expected)
{
    m_Turn = turn;
    m_Expected = expected;
    m_Units.clear();
}

int cTurnCollection::IndexOf(uint8_t clientId) const
{
    for (size_t i = 0; i < m_Units.size(); ++i)
        if (m_Units[i].clientId == clientId)
            return static_cast<int>(i);
    return -1;
}

int cTurnCollection::AddUnit(uint8_t clientId, const uint8_t* bytes, size_t length, uint32_t tickCount)
{
    // Looked up before the limit is tested, so a client already present gets its index even when
    // the record is full.
    const int present = IndexOf(clientId);
    if (present >= 0)
        return present;
    if (static_cast<int>(m_Units.size()) >= kMaxUnits)
        return -1;
    // The offset is the buffer's size before the bytes are appended, so this must precede the
    // insert: units of 10 and 6 bytes get offsets 0 and 10.
    m_Units.push_back({clientId, m_Data.size(), length});
    m_Data.insert(m_Data.end(), bytes, bytes + length);
    m_LastChange = tickCount;
    return static_cast<int>(m_Units.size()) - 1;
}

void cTurnCollection::RemoveUnit(uint8_t clientId)
{
    const int index = IndexOf(clientId);
    if (index >= 0)
    {
        const tUnit unit = m_Units[index];
        m_Data.erase(m_Data.begin() + unit.offset, m_Data.begin() + unit.offset + unit.length);
        m_Units.erase(m_Units.begin() + index);
        // Later units moved down with the erase. With lengths 10, 6 and 4, removing the second
        // takes the third from offset 16 to 10.
        for (size_t i = index; i < m_Units.size(); ++i)
            m_Units[i].offset -= unit.length;
    }
    // A record expecting 3 units and holding 2 becomes complete when the client it was waiting for
    // leaves.
    --m_Expected;
}

// Appends to out without clearing it. With units of 10, 6 and 4 bytes, excluding the second
// returns 1 + 10 + 4 = 15.
size_t cTurnCollection::BuildFrameBody(uint8_t excluded, std::vector<uint8_t>& out) const
{
    const size_t start = out.size();
    out.push_back(m_Turn);
    for (const tUnit& unit : m_Units)
        if (unit.clientId != excluded)
            out.insert(out.end(), m_Data.begin() + unit.offset, m_Data.begin() + unit.offset + unit.length);
    return out.size() - start;
}

cTurnCollection* cTurnRecords::Find(uint8_t turn)
{
    for (const auto& record : m_Records)
        if (record->Turn() == turn)
            return record.get();
    return nullptr;
}

// Does not look for an existing record of that turn, so call Find first. The returned pointer
// stays valid until the record is removed.
cTurnCollection* cTurnRecords::Add(uint8_t turn, int expected)
{
    m_Records.push_back(std::make_unique<cTurnCollection>());
    m_Records.back()->SetupTurn(turn, expected);
    return m_Records.back().get();
}

void cTurnRecords::Remove(uint8_t turn)
{
    m_Records.remove_if([&](const auto& record) { return record->Turn() == turn; });
}

// Records without a unit from the client are listed too, since their expected count fell and they
// may now be complete.
std::vector<uint8_t> cTurnRecords::RemoveClient(uint8_t clientId)
{
    std::vector<uint8_t> turns;
    for (const auto& record : m_Records)
    {
        record->RemoveUnit(clientId);
        turns.push_back(record->Turn());
    }
    return turns;
}

void cTurnRecords::Prune(uint8_t turn)
{
    m_Records.remove_if([&](const auto& record) {
        // For turn 5, record 20 (difference 15) and record 250 (difference 245) stay, while 21 and
        // 100 go.
        const int distance = std::abs(static_cast<int>(record->Turn()) - static_cast<int>(turn));
        return distance > kKeepDistance && distance <= kWrapDistance;
    });
}
} // namespace Network
