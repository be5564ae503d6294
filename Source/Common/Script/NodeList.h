// The two ways a script node holds other nodes: a single owned node in an
// object-pointer property (an If's condition, an operand) and an owned list
// of nodes in an object-array property (an event's statements, an If's Then
// and Else, the items of "&&").
//
// Both own what they hold: replacing a node deletes the one held before
// (setting the same node again keeps it), removing a list item destroys it,
// and destroying the holder deletes everything in it. A list may hold an
// empty position (the editor makes one before the user picks a class);
// whoever walks a list skips it. Indices are checked: a position outside the
// list reads as empty and changes nothing.
#pragma once

#include "Common/System/Array.h"

template <class T>
class tESOwnedNode
{
public:
    tESOwnedNode() = default;
    explicit tESOwnedNode(T* node) : m_Node(node) {}
    ~tESOwnedNode() { Destroy(m_Node); }
    tESOwnedNode(const tESOwnedNode&) = delete;
    tESOwnedNode& operator=(const tESOwnedNode&) = delete;

    T* Get() const { return m_Node; }
    void Set(T* node)
    {
        if (node == m_Node)
            return;
        Destroy(m_Node);
        m_Node = node;
    }

private:
    // Deleting a node whose class is only declared would skip its destructor.
    static void Destroy(T* node)
    {
        static_assert(sizeof(T) > 0, "a held node's class must be complete where the holder deletes it");
        delete node;
    }

    T* m_Node = nullptr;
};

template <class T>
class tESNodeList
{
public:
    tESNodeList() = default;
    ~tESNodeList()
    {
        for (T* item : m_Items)
            delete item;
    }
    tESNodeList(const tESNodeList&) = delete;
    tESNodeList& operator=(const tESNodeList&) = delete;

    int Count() const { return m_Items.count; }
    bool IsEmpty() const { return m_Items.count == 0; }
    T* At(int index) const { return index >= 0 && index < m_Items.count ? m_Items[index] : nullptr; }

    // -1, or any position past the end, appends.
    void Insert(T* item, int index)
    {
        if (index < 0 || index >= m_Items.count)
            m_Items.Add(item);
        else
            m_Items.InsertAt(index, item, true);
    }

    // Destroys the item; the later ones move down, keeping their order.
    void Remove(int index)
    {
        if (index < 0 || index >= m_Items.count)
            return;
        T* item = m_Items[index];
        m_Items.RemoveAt(index, true);
        if (item)
            item->Destruct();
    }

    void Swap(int first, int second)
    {
        if (first < 0 || second < 0 || first >= m_Items.count || second >= m_Items.count)
            return;
        T* held = m_Items[first];
        m_Items[first] = m_Items[second];
        m_Items[second] = held;
    }

    const T* const* begin() const { return m_Items.begin(); }
    const T* const* end() const { return m_Items.end(); }
    T** begin() { return m_Items.begin(); }
    T** end() { return m_Items.end(); }

private:
    tArray<T*> m_Items;
};
