#include "Common/Reflection/Root.h"

#include "Common/System/Startup.h"

STARTUP_STEP(kStartupTagLists, "root tag list", [] { cRoot::GetTagList(); }, nullptr);

cTagList::cTagList(const cTagList* base)
{
    if (!base)
    {
        m_Tags.Add(nullptr);
        return;
    }
    for (const void* tag : base->m_Tags)
        m_Tags.Add(tag);
    m_Tags.Add(this);
}

bool cTagList::Contains(const void* tag) const
{
    for (const void* own : m_Tags)
    {
        if (own == tag)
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
    static const cTagList s_RootTags(nullptr);
    return s_RootTags;
}
