// tArray<T>: the program's growable array, used in place of a standard vector.
//
// A plain record {data, capacity, count} embedded by value in its owner;
// owners read `count` and index `data` (or use []) directly. Its growth rule
// is observable elsewhere (save order, hash-map buckets), so it is exact:
// a full array grows by a quarter of its capacity, but never by fewer than
// 32 slots; SetCount and InsertAt on a full array grow to exactly the size
// needed; nothing but SetCapacity, FreeToEmpty and Free gives storage back.
//
// Two kinds of element share the template:
//  - plain elements (trivially copyable: pointers, integers, float vectors,
//    vertex records) live in raw storage, copied bytewise; slots past
//    `count` are uninitialised;
//  - class elements (CString, records with constructors) live in an array
//    of `capacity` constructed slots and are copied by assignment.
//
// Indices are the caller's to keep in range; the array checks none.
//
// States: empty {null, 0, 0}; in use; destroyed {null, -1, -1} after Free.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

class CString;

template <class T>
class tArray
{
public:
    // A full array grows by capacity / 4, but by no fewer than this many slots.
    static constexpr int kMinGrowth = 32;
    static constexpr bool kPlain = std::is_trivially_copyable_v<T>;

    T* data = nullptr;
    int capacity = 0;
    int count = 0;

    tArray() = default;

    tArray(const tArray& source) : capacity(source.capacity), count(source.count)
    {
        if (source.data)
        {
            data = Allocate(capacity);
            CopyElements(data, source.data, count);
        }
    }

    tArray& operator=(const tArray& source)
    {
        if (this != &source)
            source.CopyInto(*this);
        return *this;
    }

    ~tArray() { Free(); }

    // Writes a copy of this array (same capacity and count) into `target`,
    // releasing what `target` held.
    void CopyInto(tArray& target) const
    {
        if (&target == this)
            return;
        target.Release();
        target.capacity = capacity;
        target.count = count;
        target.data = nullptr;
        if (data)
        {
            target.data = Allocate(capacity);
            CopyElements(target.data, data, count);
        }
    }

    // Releases the storage; destroyed state.
    void Free()
    {
        Release();
        data = nullptr;
        capacity = -1;
        count = -1;
    }

    // Releases the storage; empty state.
    void FreeToEmpty()
    {
        Release();
        data = nullptr;
        capacity = 0;
        count = 0;
    }

    // Storage of exactly n slots; below `count` the array is truncated.
    void SetCapacity(int n)
    {
        if (n == capacity)
            return;
        T* storage = n > 0 ? Allocate(n) : nullptr;
        if (data)
        {
            const int kept = n < count ? n : count;
            CopyElements(storage, data, kept);
            Release();
            count = kept;
        }
        data = storage;
        capacity = n;
    }

    // Grows the storage to exactly n slots when it is too small; never shrinks it.
    void SetCount(int n)
    {
        if (n == count)
            return;
        if (n >= capacity)
            SetCapacity(n);
        count = n;
    }

    void Clear() { SetCount(0); }

    // Appends with the growth rule; returns the new element's index.
    int Add(const T& value)
    {
        if (count == capacity)
        {
            T copy(value); // `value` may live in the storage about to move
            Grow();
            data[count] = copy;
        }
        else
        {
            data[count] = value;
        }
        return count++;
    }

    // Appends one element for the caller to fill (uninitialised when plain).
    T* AddSlot()
    {
        if (count == capacity)
            Grow();
        return &data[count++];
    }

    // Inserts at index (0 to count). keepOrder false moves the element that
    // was at index to the end instead of shifting the tail.
    void InsertAt(int index, const T& value, bool keepOrder)
    {
        T copy(value);
        const int oldCount = count;
        SetCount(count + 1);
        if (keepOrder)
        {
            for (int i = oldCount; i > index; --i)
                data[i] = data[i - 1];
        }
        else if (index < oldCount)
        {
            data[oldCount] = data[index];
        }
        data[index] = copy;
    }

    // Removes the element at index. keepOrder false fills the hole with the
    // last element instead of shifting the tail. The storage stays.
    void RemoveAt(int index, bool keepOrder)
    {
        if (keepOrder)
        {
            for (int i = index + 1; i < count; ++i)
                data[i - 1] = data[i];
        }
        else if (index != count - 1)
        {
            data[index] = data[count - 1];
        }
        SetCount(count - 1);
    }

    // Removes the first element equal to `value`, the last element filling
    // its place; false when there is none.
    bool RemoveFirst(const T& value)
    {
        for (int i = 0; i < count; ++i)
        {
            if (data[i] == value)
            {
                RemoveAt(i, false);
                return true;
            }
        }
        return false;
    }

    // Arrays of owned pointers: deletes every non-null element, nulls its
    // slot, then count 0 (storage kept).
    void DeleteAll()
        requires std::is_pointer_v<T>
    {
        for (int i = 0; i < count; ++i)
        {
            if (data[i])
            {
                delete data[i];
                data[i] = nullptr;
            }
        }
        if (count != 0)
            SetCount(0);
    }

    // Arrays of owned CString pointers: deletes each, count 0, slots left as they were.
    void DeleteStrings()
        requires std::is_same_v<T, CString*>
    {
        for (int i = 0; i < count; ++i)
            delete data[i];
        count = 0;
    }

    T& operator[](int index) { return data[index]; }
    const T& operator[](int index) const { return data[index]; }

    int GetCount() const { return count; }
    bool IsEmpty() const { return count <= 0; }

    // Range-for over the elements in use.
    T* begin() { return data; }
    T* end() { return data + (count > 0 ? count : 0); }
    const T* begin() const { return data; }
    const T* end() const { return data + (count > 0 ? count : 0); }

private:
    void Grow()
    {
        const int quarter = capacity >> 2;
        SetCapacity(capacity + (quarter > kMinGrowth ? quarter : kMinGrowth));
    }

    static T* Allocate(int n)
    {
        if constexpr (kPlain)
        {
            T* storage = static_cast<T*>(::operator new(sizeof(T) * n));
            if constexpr (!std::is_trivially_default_constructible_v<T>)
            {
                for (int i = 0; i < n; ++i)
                    new (&storage[i]) T();
            }
            return storage;
        }
        else
        {
            return new T[n];
        }
    }

    static void CopyElements(T* target, const T* source, int n)
    {
        if (n <= 0 || !target)
            return;
        if constexpr (kPlain)
        {
            std::memcpy(static_cast<void*>(target), static_cast<const void*>(source), sizeof(T) * n);
        }
        else
        {
            for (int i = 0; i < n; ++i)
                target[i] = source[i];
        }
    }

    // Releases the storage, destroying class elements; leaves the fields as they are.
    void Release()
    {
        if (!data)
            return;
        if constexpr (kPlain)
            ::operator delete(static_cast<void*>(data));
        else
            delete[] data;
    }
};
