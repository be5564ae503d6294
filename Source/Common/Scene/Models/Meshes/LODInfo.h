// cLODInfo: the levels of detail of a mesh definition. Each level names a
// run of the mesh's face sections and the LOD value from which it is drawn;
// the levels stand in ascending order of threshold, as the model file
// lists them.
#pragma once

#include "Common/System/Array.h"

#include <cstdint>

struct cLODRecord
{
    float threshold;
    int32_t firstSection;
    int32_t sectionCount;
};

class cLODInfo
{
public:
    virtual ~cLODInfo() = default;

    // The record of level `index`. Without levels, and for an index that
    // names none, every face section in one record.
    virtual cLODRecord GetRecord(int index) const;
    // The level drawn at `value`: 0 below (or at) the first threshold, the
    // last level above the last one, else the level whose threshold range
    // (threshold[i], threshold[i + 1]] holds the value.
    int FindLevel(float value) const;

    void AddRecord(const cLODRecord& record) { m_Records.Add(record); }
    int GetRecordCount() const { return m_Records.count; }
    // Cuts the last level's run to end within `sectionCount` sections.
    void ClampLastRecord(int sectionCount);

protected:
    // The number of face sections the levels index.
    virtual int GetFaceSectionCount() const = 0;

private:
    tArray<cLODRecord> m_Records;
};
