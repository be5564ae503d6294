#include "Common/Script/ScriptFileSerializer.h"

#include "Common/Script/ScriptServices.h"
#include "Common/System/Exception.h"

#include <cstring>

namespace
{
// The reader's key characters, the bracket that ends a section name, and
// the quotes that the writer may turn into one another in the name's text.
const char* const kSectionNameForbidden = ":*+]\"'";
const char kSectionNameReplacement = '_';
} // namespace

CString ReplaceCharacters(const CString& name, const char* forbidden, char replacement)
{
    CString result(name);
    for (int i = 0; i < result.GetLength(); ++i)
    {
        const char ch = result[i];
        if (static_cast<unsigned char>(ch) < ' ' || std::strchr(forbidden, ch))
            result.SetAt(i, replacement);
    }
    return result;
}

// The writer leaves line feeds out of texts, so the name that is read back
// has none; leaving them out here too gives the same section both times.
CString ScriptSectionName(const CString& name)
{
    CString section(name);
    section.Remove('\n');
    return ReplaceCharacters(section, kSectionNameForbidden, kSectionNameReplacement);
}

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
