#include "Common/Script/ScriptFileSerializer.h"

#include "Common/Script/ScriptServices.h"
#include "Common/System/Exception.h"

void cScriptFileSerializer::ReportDropped(const CString& text) { Refuse(m_What, text); }

void cScriptFileSerializer::Refuse(const CString& what, const CString& reason)
{
    ++m_Dropped;
    PostScriptError(m_FileName + ": " + what + ": " + reason);
}

cObject* cScriptFileSerializer::ReadObjectSection(cIASection* section, const CString& what)
{
    m_What = what;
    cSerializeContext context{this, section, false};
    try
    {
        return ReadSection(&context, nullptr);
    }
    catch (const cException& e)
    {
        ReportDropped(e.GetMessage());
        return nullptr;
    }
}
