/*
 * Finds options in a text and converts their values. Each query fetches the source afresh, so a
 * text set later takes effect at once, and the number getters are FindValue followed by a decimal
 * conversion.
 */
#include "Common/System/CommandLine.h"

#include "Common/System/DecimalNumber.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/StringUtils.h"
#include "Platform/Win32/ProcessCommandLine.h"


namespace
{
cCommandLine* s_CommandLine = nullptr;

// The white space trimmed from both ends of a value.
constexpr const char* kValueWhiteSpace = " \t\n\v\f\r";
} // namespace

cCommandLine* cCommandLine::Instance()
{
    if (!s_CommandLine)
    {
        AddExitCleanup(&cCommandLine::DeleteInstance);
        s_CommandLine = new cCommandLine;
    }
    return s_CommandLine;
}

void cCommandLine::DeleteInstance()
{
    delete s_CommandLine;
    // Null again, so a later Instance call makes a new object instead of returning the deleted
    // one.
    s_CommandLine = nullptr;
}

CString cCommandLine::GetSource() const
{
    return m_Text.IsEmpty() ? CString(GetCommandLineA()) : m_Text;
}

// Lower-casing works byte for byte, so a position in the lower-cased line is
// the same position in the original.
int cCommandLine::FindKey(const CString& source, const CString& name) const
{
    const CString key = "/" + ToLower(name);
    return ToLower(source).Find(key);
}

bool cCommandLine::HasOption(const CString& name) const
{
    return FindKey(GetSource(), name) >= 0;
}

CString cCommandLine::FindValue(const CString& name, bool quoted) const
{
    const CString source = GetSource();
    const int key = FindKey(source, name);
    if (key < 0)
        return CString();
    const int equals = source.Find('=', key);
    if (equals < 0)
        return CString();
    // In "/Res=800 /Name=x" the name Res has its "=" at 4, so the value starts at 5, stops at the
    // slash at 9 and is trimmed from "800 " to "800".
    int first = equals + 1;
    char stop = '/';
    if (quoted)
    {
        const int quote = source.Find('"', first);
        // Without an opening quote the start moves to the end of the text, which makes the value
        // empty.
        first = quote < 0 ? source.GetLength() : quote + 1;
        stop = '"';
    }
    int end = source.Find(stop, first);
    if (end < 0)
        end = source.GetLength();
    if (end - first > kMaxCommandLineValue)
        end = first + kMaxCommandLineValue;
    CString value = source.Mid(first, end - first);
    return value.Trim(kValueWhiteSpace);
}

float cCommandLine::GetFloat(const CString& name) const
{
    return static_cast<float>(ReadDecimalDouble(FindValue(name, false)));
}

int cCommandLine::GetInt(const CString& name) const
{
    return ReadDecimalInteger(FindValue(name, false));
}
