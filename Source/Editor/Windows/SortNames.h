// The editor's sort of named entries (property names, classes by display
// name): an in-place quicksort by byte-wise comparison of the names, pivot
// in the middle. Equal names keep no particular order.
#pragma once

#include "Platform/Framework/String.h"

#include <utility>

// Sorts items[first .. last]; `name` gives an item's name.
template <class T, class Name>
void SortByName(T* items, int first, int last, Name name)
{
    if (first >= last)
        return;
    const CString pivot = name(items[(first + last) / 2]);
    int i = first;
    int j = last;
    while (i <= j)
    {
        while (name(items[i]) < pivot)
            ++i;
        while (name(items[j]) > pivot)
            --j;
        if (i <= j)
        {
            std::swap(items[i], items[j]);
            ++i;
            --j;
        }
    }
    SortByName(items, first, j, name);
    SortByName(items, i, last, name);
}
