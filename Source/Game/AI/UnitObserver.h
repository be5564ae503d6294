// cUnitObserver: the sight server's record of one unit: which units of
// other sides see it now (in the order they started to), how many of each
// side do, whether each side ever saw it, and the line-of-fire verdicts
// between it and every unit tested against it.
#pragma once

#include "Game/AI/CachedSightTest.h"

#include <array>
#include <vector>

class cUnit;

class cUnitObserver
{
public:
    static constexpr int kSideCount = 4;

    explicit cUnitObserver(cUnit& unit) : m_Unit(&unit) {}
    virtual ~cUnitObserver() = default;

    virtual void SetActive(bool active) { m_Active = active; }
    virtual bool IsActive() const { return m_Active; }

    cUnit& GetUnit() const { return *m_Unit; }
    // Sides outside 0 to 3 count 0 and never saw it.
    int GetSeenCount(int side) const;
    bool WasEverSeenBy(int side) const;
    bool IsSeenBy(const cUnit& unit) const;
    const std::vector<cUnit*>& GetSeers() const { return m_Seers; }

    // The unit starts or stops seeing this one; answers the count of its
    // side before the change (start) or after it (stop).
    int AddSeer(cUnit& unit, int side);
    int RemoveSeer(const cUnit& unit, int side);

    // A saved game's record: the counts and the sides that ever saw it, and
    // its seers in the order they started to.
    struct cSavedState
    {
        std::array<int, kSideCount> seenCounts{};
        std::array<bool, kSideCount> seenEver{};
        std::vector<cUnit*> seers;
        bool active = false;
    };
    cSavedState GetSavedState() const { return {m_SeenCounts, m_SeenEver, m_Seers, m_Active}; }
    void RestoreSavedState(const cSavedState& state);

    cCachedSightTest& FindOrMakeRecord(cUnit& other);
    cCachedSightTest* FindRecord(const cUnit& other);
    // The unit leaves the world: its sight record goes.
    void ForgetRecord(const cUnit& other);

private:
    static bool IsSide(int side) { return side >= 0 && side < kSideCount; }

    std::array<int, kSideCount> m_SeenCounts{};
    std::array<bool, kSideCount> m_SeenEver{};
    std::vector<cUnit*> m_Seers;
    std::vector<cCachedSightTest> m_Records;
    size_t m_NextRecord = 0; // where the next record search starts
    cUnit* m_Unit; // not owned
    bool m_Active = false;
};
