#include "Common/Reflection/Root.h"

#include "Common/System/Startup.h"

STARTUP_STEP(kStartupTagLists, "root tag list", [] { cRoot::GetTagList(); }, nullptr);

cTagList::cTagList() { m_Tags.Add(nullptr); }

cTagList::cTagList(std::initializer_list<const cTagList*> bases)
{
    for (const cTagList* base : bases)
        for (const void* tag : base->m_Tags)
            m_Tags.Add(tag);
    m_Tags.Add(this);
}

// From the own tag backwards: the tags asked for most are the nearest ones.
bool cTagList::Contains(const void* tag) const
{
    for (int i = m_Tags.count - 1; i >= 0; --i)
    {
        if (m_Tags.data[i] == tag)
            return true;
    }
    return false;
}

cRoot::~cRoot() = default;

void cRoot::Release() { Destruct(); }

bool cRoot::IsKindOf(const void* tag) const { return tag == nullptr; }

void cRoot::Destruct() { delete this; }

const cTagList& cRoot::GetTagList()
{
    // Never destroyed, as every class's list (cTagList::Make).
    static const cTagList& s_RootTags = *new cTagList;
    return s_RootTags;
}
