// Sorting of six-word records by the float in their fourth word, largest
// first: the in-place sort the game tables keep for records of that shape.
#pragma once

#include <cstdint>

struct cSortRecord
{
    uint32_t head[3];
    float key;
    uint32_t tail[2];
};

// Sorts records[first] .. records[last] (both included) so that the keys
// fall from first to last; equal keys keep no particular order.
void SortByKeyDescending(cSortRecord* records, int first, int last);
