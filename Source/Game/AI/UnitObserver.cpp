#include "Game/AI/UnitObserver.h"

#include "Game/Entities/Unit.h"

#include <algorithm>

int cUnitObserver::GetSeenCount(int side) const { return IsSide(side) ? m_SeenCounts[size_t(side)] : 0; }

bool cUnitObserver::WasEverSeenBy(int side) const { return IsSide(side) && m_SeenEver[size_t(side)]; }

bool cUnitObserver::IsSeenBy(const cUnit& unit) const
{
    return std::find(m_Seers.begin(), m_Seers.end(), &unit) != m_Seers.end();
}

int cUnitObserver::AddSeer(cUnit& unit, int side)
{
    m_Seers.push_back(&unit);
    if (!IsSide(side))
        return 0;
    m_SeenEver[size_t(side)] = true;
    return m_SeenCounts[size_t(side)]++;
}

int cUnitObserver::RemoveSeer(const cUnit& unit, int side)
{
    std::erase(m_Seers, &unit);
    if (!IsSide(side))
        return 0;
    int& count = m_SeenCounts[size_t(side)];
    count = std::max(0, count - 1);
    return count;
}

cCachedSightTest& cUnitObserver::FindOrMakeRecord(cUnit& other)
{
    if (cCachedSightTest* record = FindRecord(other))
        return *record;
    return m_Records.emplace_back(static_cast<cEntity*>(m_Unit), static_cast<cEntity*>(&other));
}

cCachedSightTest* cUnitObserver::FindRecord(const cUnit& other)
{
    for (cCachedSightTest& record : m_Records)
        if (record.second == static_cast<const cEntity*>(&other))
            return &record;
    return nullptr;
}

void cUnitObserver::ForgetRecord(const cUnit& other)
{
    std::erase_if(m_Records, [&](const cCachedSightTest& record) {
        return record.second == static_cast<const cEntity*>(&other);
    });
}
