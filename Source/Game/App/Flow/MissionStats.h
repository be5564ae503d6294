// The numbers a mission counts for its results screen: the mission time and
// the dead units by side. Each statistic is known by a small identifier and
// comes into being the first time game code asks for it; the display names
// come from inf/gamelogic/missionstats.inf, whose root items each hold a
// name and an identifier («X = "Mission time", 1»; the item's key plays no
// part). The game owns one container; a new world resets it.
#pragma once

#include "Common/System/ArrayMap.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <memory>

// Identifiers the game counts under.
enum eMissionStatId : int
{
    eStatMissionTime = 1,   // game time, set every game-logic frame of play
    eStatEnemyDead = 2,     // dead units of neither the local side nor side 3
    eStatOwnDead = 3,       // dead units of the local side
    eStatNeutralDead = 4,   // dead units of side 3
};

class cMissionStat
{
public:
    // How the results screen shows the value.
    enum eKind : int
    {
        eTime = 0,       // game-time ticks as minutes and seconds
        eNumber = 1,
        ePercentage = 2,
    };

    explicit cMissionStat(int id) : m_ID(id) {}

    void SetKind(int kind) { m_Kind = kind; }
    int& GetKindRef() { return m_Kind; }
    void SetID(int id) { m_ID = id; }
    int& GetIDRef() { return m_ID; }
    void SetValue(int value) { m_Value = value; }
    int& GetValueRef() { return m_Value; }

private:
    int m_Kind = eNumber;
    int m_ID;
    int m_Value = 0;
};

class cMissionStats
{
public:
    static constexpr const char* kFileName = "inf/gamelogic/missionstats.inf";

    // Reads the display names; a missing or unreadable file throws the
    // reader's error.
    explicit cMissionStats(const CString& fileName = kFileName);
    ~cMissionStats();
    cMissionStats(const cMissionStats&) = delete;
    cMissionStats& operator=(const cMissionStats&) = delete;

    // The statistic of that identifier, made {number, 0} when there is none yet.
    cMissionStat& GetStat(int id);
    // The display name; throws cItemNotFoundException for an identifier the
    // file does not name.
    CString GetStatName(int id) const;
    // Forgets every statistic (a new world); the names stay.
    void Reset();

    int GetCount() const { return m_Stats->rows.count; }
    cMissionStat& GetAt(int index) const { return *m_Stats->rows[index]; }

private:
    using tStats = tArrayMap<cMissionStat*, int>;

    std::unique_ptr<tStats> m_Stats = std::make_unique<tStats>();
    tHashMap<CString, int> m_Names;
};
