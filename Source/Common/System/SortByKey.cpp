/*
 * Sorts a range of records in place by quicksort, largest key first; a range of one record or none
 * is left as it is.
 */
#include "Common/System/SortByKey.h"

#include <utility>

void SortByKeyDescending(cSortRecord* records, int first, int last)
{
    // Quicksort that recurses into the left part and loops on the right one.
    while (first < last)
    {
        const float pivot = records[(first + last) >> 1].key;
        int i = first;
        int j = last;
        while (i <= j)
        {
            while (records[i].key > pivot && i < last)
                ++i;
            while (records[j].key < pivot && j > first)
                --j;
            if (i > j)
                break;
            std::swap(records[i], records[j]);
            ++i;
            --j;
        }
        if (first < j)
            SortByKeyDescending(records, first, j);
        // The pivot lies inside the range, so the scans reach at least one swap; i therefore ends
        // above first and the loop always advances.
        first = i;
    }
}
