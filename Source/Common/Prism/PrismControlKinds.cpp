#include "Common/Prism/PrismControlKinds.h"

namespace
{
// Constant-initialised: kinds may link themselves in from any file's static initialisation.
const cPrismControlKind* s_First = nullptr;
} // namespace

cPrismControlKind::cPrismControlKind(const char* type, tMake make) : m_Type(type), m_Make(make), m_Next(s_First)
{
    s_First = this;
}

const cPrismControlKind* cPrismControlKind::Find(const CString& type)
{
    for (const cPrismControlKind* kind = s_First; kind; kind = kind->m_Next)
    {
        if (type == kind->m_Type)
            return kind;
    }
    return nullptr;
}

const cPrismControlKind* cPrismControlKind::GetFirst() { return s_First; }
