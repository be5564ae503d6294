/*
 * Finds the object under a point by searching the rectangles from the newest to the oldest, so
 * overlaps go to the latest.
 */
#include "Game/App/ScreenPickList.h"

cObject* cScreenPickList::Find(POINT point) const
{
    for (auto entry = m_Entries.rbegin(); entry != m_Entries.rend(); ++entry)
    {
        const RECT& rect = entry->rect;
        if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom)
            return entry->object;
    }
    return nullptr;
}
