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

void cUnitObserver::RestoreSavedState(const cSavedState& state)
{
    m_SeenCounts = state.seenCounts;
    m_SeenEver = state.seenEver;
    m_Seers = state.seers;
    SetActive(state.active);
}

cCachedSightTest& cUnitObserver::FindOrMakeRecord(cUnit& other)
{
    if (cCachedSightTest* record = FindRecord(other))
        return *record;
    return m_Records.emplace_back(static_cast<cEntity*>(m_Unit), static_cast<cEntity*>(&other));
}

// Each refresh asks for the others in member order, the order the records
// were made in: the search starts after the record found last, and most
// questions end at their first look. Each other unit has one record, so
// where the search starts never changes the answer.
cCachedSightTest* cUnitObserver::FindRecord(const cUnit& other)
{
    const size_t count = m_Records.size();
    const size_t start = m_NextRecord < count ? m_NextRecord : 0;
    const auto search = [&](size_t from, size_t to) -> cCachedSightTest* {
        for (size_t i = from; i < to; ++i)
            if (m_Records[i].second == static_cast<const cEntity*>(&other))
            {
                m_NextRecord = i + 1;
                return &m_Records[i];
            }
        return nullptr;
    };
    cCachedSightTest* found = search(start, count);
    return found ? found : search(0, start);
}

void cUnitObserver::ForgetRecord(const cUnit& other)
{
    std::erase_if(m_Records, [&](const cCachedSightTest& record) {
        return record.second == static_cast<const cEntity*>(&other);
    });
}
