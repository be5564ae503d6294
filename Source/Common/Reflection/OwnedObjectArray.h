// tOwnedObjectArray<T>: the owned reflected objects behind an object-array
// property (registry entries, objectives, entity event sets). It answers the
// five operations the property needs and deletes what it holds.
//
//     c.AddProperty("Entries", &cRegistry::GetCount, &cRegistry::GetAt, &cRegistry::InsertAt,
//                   &cRegistry::RemoveAt, &cRegistry::SwapAt);
#pragma once

#include "Common/System/Array.h"

template <class T>
class tOwnedObjectArray
{
public:
    tOwnedObjectArray() = default;
    tOwnedObjectArray(const tOwnedObjectArray&) = delete;
    tOwnedObjectArray& operator=(const tOwnedObjectArray&) = delete;
    ~tOwnedObjectArray() { DeleteAll(); }

    int GetCount() const { return m_Items.count; }
    // The item at the index; null outside the array.
    T* GetAt(int index) const { return index >= 0 && index < m_Items.count ? m_Items[index] : nullptr; }
    // Takes the item; index -1 (or any index outside the array) appends, the
    // order of the rest is kept.
    void InsertAt(T* item, int index)
    {
        if (index < 0 || index > m_Items.count)
            index = m_Items.count;
        m_Items.InsertAt(index, item, true);
    }
    // Ends the item's life and closes the gap, keeping the order of the rest.
    void RemoveAt(int index)
    {
        if (T* item = GetAt(index))
        {
            m_Items.RemoveAt(index, true);
            item->Destruct();
        }
    }
    // Ends the item's life and moves the last item into its place.
    void RemoveAtUnordered(int index)
    {
        if (T* item = GetAt(index))
        {
            m_Items.RemoveAt(index, false);
            item->Destruct();
        }
    }
    void SwapAt(int first, int second)
    {
        if (GetAt(first) && GetAt(second))
        {
            T* kept = m_Items[first];
            m_Items[first] = m_Items[second];
            m_Items[second] = kept;
        }
    }
    void DeleteAll() { m_Items.DeleteAll(); }

    T* const* begin() const { return m_Items.begin(); }
    T* const* end() const { return m_Items.end(); }

private:
    tArray<T*> m_Items;
};
