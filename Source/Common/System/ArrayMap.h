// tArrayMap<T, Key, Buckets>: rows in insertion order, found by key.
//
// A tArray of rows plus a key-to-index and an index-to-key map, both
// updated on every append and never otherwise (rows are never removed). The
// game-logic tables derive from it, and every .inf section node keeps its
// items and subsections in one (31 buckets there). Rows are not owned: the
// owner deletes them, as a rule with rows.DeleteAll() in its destructor.
//
// Read rows directly: `table.rows[i]`, `table.rows.count`.
#pragma once

#include "Common/System/Array.h"
#include "Common/System/HashMap.h"

template <class T, class Key, int Buckets = kDefaultHashBuckets>
class tArrayMap
{
public:
    tArrayMap() = default;
    tArrayMap(const tArrayMap&) = delete;
    tArrayMap& operator=(const tArrayMap&) = delete;

    // Appends the row; returns its index. A key appended twice makes two
    // rows, and Get finds the first.
    int Add(const Key& key, const T& row)
    {
        rows.Add(row);
        const int index = rows.count - 1;
        m_KeyToIndex.Add(key, index);
        m_IndexToKey.Add(index, key);
        return index;
    }

    bool Contains(const Key& key) const { return m_KeyToIndex.Contains(key); }

    // The row of the key; throws cItemNotFoundException when it was never appended.
    T Get(const Key& key) const { return rows[m_KeyToIndex.Get(key)]; }

    // The key of a row index; throws cItemNotFoundException for an index never appended.
    Key GetKey(int index) const { return m_IndexToKey.Get(index); }

    // The index of the key's first row, or -1.
    int IndexOf(const Key& key) const
    {
        int index = -1;
        return m_KeyToIndex.Lookup(key, index) ? index : -1;
    }

    tArray<T> rows; // in insertion order; not owned

private:
    // Declared after `rows`, so destroyed before it: index-to-key first.
    tHashMap<int, Key, Buckets> m_KeyToIndex;
    tHashMap<Key, int, Buckets> m_IndexToKey;
};
