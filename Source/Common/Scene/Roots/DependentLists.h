// Tear-down of the pointer lists that managers and parents keep.
#pragma once

#include "Common/System/Array.h"

#include <vector>

// Destructs the first element until the list is empty. A concrete Destruct
// unlinks its object, so the list shrinks; an element that stays first
// after its Destruct is dropped from the list so the loop ends.
template <class T>
void DestructInTurn(tArray<T*>& list)
{
    while (list.count > 0)
    {
        T* first = list[0];
        first->Destruct();
        if (list.count > 0 && list[0] == first)
            list.RemoveAt(0, false);
    }
}

// Appends the list's elements to `into`: a snapshot that stays as it is
// while the list changes.
template <class tElement, class T>
void AppendElements(std::vector<tElement*>& into, const tArray<T*>& list)
{
    for (T* element : list)
        into.push_back(element);
}
