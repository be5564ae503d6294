/*
 * Picks a level of detail from a value and finds the run of face sections it draws.
 */
#include "Common/Scene/Models/Meshes/LODInfo.h"

#include <algorithm>

cLODRecord cLODInfo::GetRecord(int index) const
{
    if (index < 0 || index >= m_Records.count)
        return {0, 0, GetFaceSectionCount()};
    return m_Records[index];
}

int cLODInfo::FindLevel(float value) const
{
    const int last = m_Records.count - 1;
    if (last < 0 || value < m_Records[0].threshold)
        return 0;
    if (value > m_Records[last].threshold)
        return last;
    // With thresholds 0, 10 and 20, the value 10 gives level 0 and 10.5 gives level 1, while 25
    // has already returned 2.
    for (int i = 0; i < last; ++i)
    {
        if (m_Records[i].threshold < value && value <= m_Records[i + 1].threshold)
            return i;
    }
    return 0;
}

void cLODInfo::ClampLastRecord(int sectionCount)
{
    if (m_Records.count == 0)
        return;
    cLODRecord& record = m_Records[m_Records.count - 1];
    // The start is clamped first so that the room left cannot be negative: with 5 sections, a run
    // of 4 from section 3 becomes 2.
    record.firstSection = std::clamp(record.firstSection, 0, sectionCount);
    record.sectionCount = std::clamp(record.sectionCount, 0, sectionCount - record.firstSection);
}
