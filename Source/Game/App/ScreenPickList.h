// cScreenPickList: the screen rectangles registered while a frame is drawn,
// each with the object drawn there. The game empties it at the start of
// every drawn frame; the editor picks the object of the last rectangle that
// holds the cursor.
#pragma once

#include "Platform/Framework/WinTypes.h"

#include <vector>

class cObject;

class cScreenPickList
{
public:
    void Add(const RECT& rect, cObject* object) { m_Entries.push_back({rect, object}); }
    void Clear() { m_Entries.clear(); }
    int GetCount() const { return int(m_Entries.size()); }
    // The object of the last rectangle holding the point (right and bottom
    // exclusive), or null.
    cObject* Find(POINT point) const;

private:
    struct cEntry
    {
        RECT rect;
        cObject* object; // not owned
    };
    std::vector<cEntry> m_Entries;
};
