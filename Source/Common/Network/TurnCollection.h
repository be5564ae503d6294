// The server's store of the clients' units for one turn number, and the
// list of such records.
//
// Units are kept back to back in one buffer in arrival order, at most 24,
// one per client. The frame body for a client is the turn number followed
// by every unit except that client's own.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Network
{
class cTurnCollection
{
public:
    static constexpr int kMaxUnits = 24;
    static constexpr size_t kInitialCapacity = 256;

    cTurnCollection() { m_Data.reserve(kInitialCapacity); }

    void SetupTurn(uint8_t turn, int expected);
    // The unit's index; a client's second unit and a 25th unit are not added
    // (the second returns the first one's index, the 25th returns -1).
    int AddUnit(uint8_t clientId, const uint8_t* bytes, size_t length, uint32_t tickCount);
    // Removes the client's unit when present; the expected count drops in every case.
    void RemoveUnit(uint8_t clientId);
    bool IsComplete() const { return static_cast<int>(m_Units.size()) == m_Expected; }
    bool FindUnit(uint8_t clientId) const { return IndexOf(clientId) >= 0; }
    // The turn number, then every unit not from `excluded`; returns the length written.
    size_t BuildFrameBody(uint8_t excluded, std::vector<uint8_t>& out) const;

    uint8_t Turn() const { return m_Turn; }
    int UnitCount() const { return static_cast<int>(m_Units.size()); }
    int Expected() const { return m_Expected; }
    uint32_t LastChange() const { return m_LastChange; }

private:
    struct tUnit
    {
        uint8_t clientId;
        size_t offset;
        size_t length;
    };

    int IndexOf(uint8_t clientId) const;

    std::vector<uint8_t> m_Data;
    std::vector<tUnit> m_Units;
    int m_Expected = 0;
    uint8_t m_Turn = 0;
    uint32_t m_LastChange = 0;
};

// The server's turn records, by turn number.
class cTurnRecords
{
public:
    cTurnCollection* Find(uint8_t turn);
    cTurnCollection* Add(uint8_t turn, int expected);
    void Remove(uint8_t turn);
    // Takes a leaving client out of every record (its unit, and one expected
    // unit); returns the turn numbers of the records, in record order.
    std::vector<uint8_t> RemoveClient(uint8_t clientId);
    // Frees every record whose turn differs from `turn` by more than 15 and
    // at most 240 (modulo 256): records within 15 turns either way stay.
    void Prune(uint8_t turn);
    size_t Count() const { return m_Records.size(); }

private:
    std::list<std::unique_ptr<cTurnCollection>> m_Records;
};
} // namespace Network
