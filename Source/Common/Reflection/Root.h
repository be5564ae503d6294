// cRoot: the root of every polymorphic object of the program.
//
// It carries the light kind test used by classes outside the reflection (the
// 3D scene classes, the event callback kinds): such a class keeps a static
// tag list, the lists of the bases it names followed by its own tag, and
// IsKindOf asks whether a tag is in it. A tag is the address of the class's
// own list; the root's tag is null, the single tag of its list, so null
// stands once for every path to the root and every object is a root.
// Reflected classes use their metaclass instead (cClass::IsDerivedFrom) and
// keep the root's answer here.
//
//     class cCamera : public c3dRoot, public cMotivator, public cFog
//     {
//         DECLARE_TAGS(cCamera, c3dRoot, cMotivator); // cFog has no tags
//         ...
//     };
//     if (node->IsKindOf(cCamera::GetTag())) ...
#pragma once

#include "Common/System/Array.h"

#include <initializer_list>

// Names the bases whose tag lists a class's list starts with.
template <class... tBases>
struct tTagBases
{
};

// The tags of one class: its bases', in the order given, then its own (the
// list's address).
class cTagList
{
public:
    // The root's list: the single tag null.
    cTagList();
    explicit cTagList(std::initializer_list<const cTagList*> bases);
    template <class... tBases>
    explicit cTagList(tTagBases<tBases...>) : cTagList({&tBases::GetTagList()...})
    {
    }
    cTagList(const cTagList&) = delete;
    cTagList& operator=(const cTagList&) = delete;

    // The list of a class: made on first use and never destroyed, because
    // kind tests still run in the exit clean-ups (a cached model ended
    // there), after the static objects made late are gone.
    template <class... tBases>
    static const cTagList& Make()
    {
        return *new cTagList(tTagBases<tBases...>{});
    }

    bool Contains(const void* tag) const;
    // The class's own tag, the list's last: its address, null for the root's.
    const void* GetTag() const { return m_Tags.data[m_Tags.count - 1]; }
    const tArray<const void*>& GetTags() const { return m_Tags; }

private:
    tArray<const void*> m_Tags;
};

class cRoot
{
public:
    cRoot() = default;
    cRoot(const cRoot&) = default;
    cRoot& operator=(const cRoot&) = default;
    virtual ~cRoot();

    // Ends the object's life: Destruct.
    virtual void Release();
    // True when the tag is among the class's tags; the root knows only null.
    virtual bool IsKindOf(const void* tag) const;
    // Deletes the object.
    virtual void Destruct();

    static const cTagList& GetTagList();
    static const void* GetTag() { return GetTagList().GetTag(); }
};

// The tag and the kind test of a class that has declared its GetTagList.
#define DECLARE_KIND_TEST()                                                                                            \
    static const void* GetTag() { return GetTagList().GetTag(); }                                                      \
    bool IsKindOf(const void* tag) const override { return GetTagList().Contains(tag); }                               \
                                                                                                                       \
private:                                                                                                               \
    static_assert(true)

// Gives class X a tag list after those of the named bases and the kind test
// that reads it.
#define DECLARE_TAGS(X, ...)                                                                                           \
public:                                                                                                                \
    static const cTagList& GetTagList()                                                                                \
    {                                                                                                                  \
        static const cTagList& s_TagList = cTagList::Make<__VA_ARGS__>();                                              \
        return s_TagList;                                                                                              \
    }                                                                                                                  \
    DECLARE_KIND_TEST()
