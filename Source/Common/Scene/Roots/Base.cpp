/*
 * Names definitions and counts references down, calling Release on reaching zero.
 */
#include "Common/Scene/Roots/Base.h"

cBase::cBase(const CString& name) : m_Name(name) {}

void cBase::DropReference()
{
    if (m_RefCount <= 0)
        return;
    if (--m_RefCount == 0)
        Release();
}
