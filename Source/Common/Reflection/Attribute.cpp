#include "Common/Reflection/Attribute.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cAttribute);

cAttribute* cAttribute::AddRef()
{
    ++m_RefCount;
    return this;
}

int cAttribute::ReleaseRef()
{
    if (m_RefCount == 1)
    {
        m_RefCount = 0;
        Release();
        return 0;
    }
    return --m_RefCount;
}
