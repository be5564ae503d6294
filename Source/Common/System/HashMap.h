// tHashMap<Value, Key, Buckets>: the program's one keyed container.
//
// Separate chaining over a fixed number of buckets (251 as a rule) that are
// allocated on the first Add and never rehashed. Registries by name, maps by
// identifier and the two maps inside every tArrayMap are instances of it, and
// several classes derive from it and override its virtual operations (a named
// object collection hears every removal through ReleaseValue).
//
// Behaviour other code relies on, kept exactly:
//  - Add does not look for an existing key: a key added twice is stored
//    twice; lookups find the earlier entry and Remove removes it first.
//  - Iteration and positions go bucket 0 first, each bucket in index order.
//  - Removal fills the hole with the bucket's last entry.
//  - A missing key or a position past the end throws cItemNotFoundException
//    (KeyAt: cKeyNotFoundException) with the texts of Exception.h.
//
// Keys: CString (HashString bucket, compared with case), signed or unsigned
// 32-bit integers (key modulo Buckets), pointers (all in bucket 0). The map
// owns its entries and copies of keys and values; objects that pointer
// values point to are the owner's, deleted only through DeleteAll.
//
//     tHashMap<cModel*, CString> models;
//     models.Add("TANK", model);
//     if (cModel* m = models.Find("TANK")) ...
//     tHashMap<cModel*, CString>::iterator it(models);
//     while (it.Next()) Use(it.GetKey(), it.GetValue());
#pragma once

#include "Common/System/Array.h"
#include "Common/System/Exception.h"
#include "Common/System/HashString.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// The bucket count of a map unless its owner says otherwise.
inline constexpr int kDefaultHashBuckets = 251;

// How a key type is bucketed, compared and written into exception texts.
template <class Key>
struct tHashKey;

template <>
struct tHashKey<CString>
{
    static unsigned Bucket(const CString& key, int buckets) { return HashString(key, unsigned(buckets)); }
    // Lengths first, then the bytes; case matters.
    static bool Equal(const CString& a, const CString& b)
    {
        return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0;
    }
    static CString ToText(const CString& key) { return key; }
};

template <class Key>
    requires std::is_integral_v<Key>
struct tHashKey<Key>
{
    // Signed keys are non-negative by the callers' convention; a negative one
    // is folded into range rather than indexing outside the buckets.
    static unsigned Bucket(Key key, int buckets)
    {
        if constexpr (std::is_signed_v<Key>)
        {
            const int32_t rest = int32_t(key) % buckets;
            return unsigned(rest < 0 ? rest + buckets : rest);
        }
        else
            return uint32_t(key) % unsigned(buckets);
    }
    static bool Equal(Key a, Key b) { return a == b; }
    static CString ToText(Key key)
    {
        CString text;
        if constexpr (std::is_signed_v<Key>)
            text.Format("%d", int(key));
        else
            text.Format("%u", unsigned(key));
        return text;
    }
};

template <class Pointee>
struct tHashKey<Pointee*>
{
    // The one pointer-keyed map is a linear list in bucket 0.
    static unsigned Bucket(Pointee*, int) { return 0; }
    static bool Equal(Pointee* a, Pointee* b) { return a == b; }
    static CString ToText(Pointee* key)
    {
        CString text;
        text.Format("%d", int(reinterpret_cast<intptr_t>(key)));
        return text;
    }
};

template <class Value, class Key, int Buckets = kDefaultHashBuckets>
class tHashMap
{
public:
    struct cEntry
    {
        Key key;
        Value value;
    };
    using tBucket = tArray<cEntry*>;
    using tKeyRule = tHashKey<Key>;

    // Walks the entries in bucket order:
    //     tHashMap<...>::iterator it(map);
    //     while (it.Next()) { it.GetKey(); it.GetValue(); }
    class iterator
    {
    public:
        explicit iterator(const tHashMap& map) : map(&map) {}
        virtual ~iterator() = default;

        // Advances; true while there is a current entry. Not called again once false.
        virtual bool Next()
        {
            while (bucket < map->buckets.count)
            {
                ++index;
                if (index < map->buckets[bucket].count)
                    return true;
                ++bucket;
                index = -1;
            }
            bucket = -1;
            return false;
        }

        Key GetKey() const { return GetEntry()->key; }
        Value& GetValue() const { return GetEntry()->value; }
        cEntry* GetEntry() const { return map->buckets[bucket][index]; }

        int bucket = 0; // -1 when finished
        int index = -1; // current entry inside the bucket
        const tHashMap* map;
    };

    tHashMap() = default;
    tHashMap(const tHashMap&) = delete;
    tHashMap& operator=(const tHashMap&) = delete;

    // Deletes every entry (not what pointer values point to); ReleaseValue is not called.
    virtual ~tHashMap()
    {
        for (tBucket& bucket : buckets)
        {
            for (cEntry* entry : bucket)
                delete entry;
            bucket.Free();
        }
        buckets.Free();
    }

    // Stores the pair, even when the key is already present; returns the new count.
    virtual int Add(const Key& key, const Value& value)
    {
        if (buckets.count != Buckets)
            buckets.SetCount(Buckets);
        buckets[BucketOf(key)].Add(new cEntry{key, value});
        ForgetWalk();
        return ++count;
    }

    // Adds every entry of `other` through Add, in `other`'s iteration order.
    virtual void AddAll(const tHashMap& other)
    {
        iterator it(other);
        while (it.Next())
            Add(it.GetEntry()->key, it.GetEntry()->value);
    }

    // Removes the first entry of a key that should be present (an absent key
    // changes nothing); returns the new count.
    virtual int Remove(const Key& key)
    {
        const int b = BucketOf(key);
        const int i = FindInBucket(b, key);
        if (i >= 0)
            RemoveEntry(b, i);
        return count;
    }

    virtual void RemoveIfPresent(const Key& key)
    {
        const int b = BucketOf(key);
        const int i = FindInBucket(b, key);
        if (i >= 0)
            RemoveEntry(b, i);
    }

    // Hears every value that leaves the map through Remove, RemoveIfPresent,
    // RemoveAll and DeleteAll. The map's own does nothing.
    virtual void ReleaseValue(Value value) { (void)value; }

    // Empties the map; the buckets and their storage stay. Inside a bucket of
    // e0 ... e(n-1) the values leave in the order e0, e(n-1), ..., e1.
    virtual void RemoveAll() { Drain(false); }

    virtual bool Contains(const Key& key) const { return FindEntry(key) != nullptr; }

    // The value of the key's first entry; throws cItemNotFoundException when absent.
    virtual Value Get(const Key& key) const
    {
        cEntry* entry = FindEntry(key);
        if (!entry)
            throw cItemNotFoundException(tKeyRule::ToText(key));
        return entry->value;
    }

    virtual bool Lookup(const Key& key, Value& out) const
    {
        cEntry* entry = FindEntry(key);
        if (!entry)
            return false;
        out = entry->value;
        return true;
    }

    // Replaces the value at a position; throws cItemNotFoundException past the end.
    virtual void SetAt(int position, const Value& value) { EntryAtOrThrowItem(position)->value = value; }

    // Replaces the value of a present key; an absent key adds nothing.
    virtual void Set(const Key& key, const Value& value)
    {
        if (cEntry* entry = FindEntry(key))
            entry->value = value;
    }

    virtual Value GetAt(int position) const { return EntryAtOrThrowItem(position)->value; }

    // The key at a position; throws cKeyNotFoundException past the end.
    virtual Key KeyAt(int position) const
    {
        int rest = position;
        cEntry* entry = EntryAt(rest);
        if (!entry)
            throw cKeyNotFoundException(tHashKey<int>::ToText(rest));
        return entry->key;
    }

    virtual int GetCount() const { return count; }
    virtual int GetSize() const { return GetCount(); }

    // Pointer values: the key's value, or null when the key is absent.
    Value Find(const Key& key) const
        requires std::is_pointer_v<Value>
    {
        cEntry* entry = FindEntry(key);
        return entry ? entry->value : nullptr;
    }

    // Index of the key's first entry in bucket b, or -1.
    int FindInBucket(int b, const Key& key) const
    {
        if (buckets.count < Buckets)
            return -1;
        const tBucket& bucket = buckets[b];
        for (int i = 0; i < bucket.count; ++i)
        {
            if (tKeyRule::Equal(bucket[i]->key, key))
                return i;
        }
        return -1;
    }

    // RemoveAll that also deletes each non-null value object (maps that own their values).
    void DeleteAll()
        requires std::is_pointer_v<Value>
    {
        Drain(true);
    }

    void AllocateBuckets(int n) { buckets.SetCapacity(n); }

    static int BucketOf(const Key& key) { return int(tKeyRule::Bucket(key, Buckets)); }
    static CString KeyToText(const Key& key) { return tKeyRule::ToText(key); }

protected:
    tArray<tBucket> buckets; // empty until the first Add, then exactly Buckets
    int count = 0;

private:
    // Positions are mostly read in a row (GetAt(0), GetAt(1), ...): the
    // bucket the last one was found in, and the position of its first entry,
    // let the next start there instead of at bucket 0. Any change to the
    // entries forgets them.
    mutable int m_WalkBucket = 0;
    mutable int m_WalkStart = 0;

    cEntry* FindEntry(const Key& key) const
    {
        const int b = BucketOf(key);
        const int i = FindInBucket(b, key);
        return i >= 0 ? buckets[b][i] : nullptr;
    }

    // The entry at a position in iteration order, or null; `position` is left
    // holding what remains of it after the walk (the exceptions' number).
    cEntry* EntryAt(int& position) const
    {
        if (position < 0)
            return nullptr;
        const bool onward = position >= m_WalkStart;
        int b = onward ? m_WalkBucket : 0;
        int rest = position - (onward ? m_WalkStart : 0);
        for (; b < buckets.count; ++b)
        {
            if (rest < buckets[b].count)
            {
                m_WalkBucket = b;
                m_WalkStart = position - rest;
                position = rest;
                return buckets[b][rest];
            }
            rest -= buckets[b].count;
        }
        position = rest;
        return nullptr;
    }

    void ForgetWalk() const
    {
        m_WalkBucket = 0;
        m_WalkStart = 0;
    }

    cEntry* EntryAtOrThrowItem(int position) const
    {
        int rest = position;
        cEntry* entry = EntryAt(rest);
        if (!entry)
            throw cItemNotFoundException(tHashKey<int>::ToText(rest));
        return entry;
    }

    void RemoveEntry(int b, int i)
    {
        tBucket& bucket = buckets[b];
        ReleaseValue(bucket[i]->value);
        delete bucket[i];
        bucket.RemoveAt(i, false);
        ForgetWalk();
        --count;
    }

    void Drain(bool deleteValues)
    {
        for (int b = 0; b < buckets.count; ++b)
        {
            tBucket& bucket = buckets[b];
            while (bucket.count > 0)
            {
                cEntry* entry = bucket[0];
                ReleaseValue(entry->value);
                if constexpr (std::is_pointer_v<Value>)
                {
                    if (deleteValues)
                        delete entry->value;
                }
                delete entry;
                bucket.RemoveAt(0, false);
                ForgetWalk();
                --count;
            }
        }
    }
};
