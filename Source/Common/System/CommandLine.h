// cCommandLine: options of the form /name=value, read from the process's
// command line or from a text set in its place.
//
// Matching is deliberately loose: "/" + the name is searched anywhere in the
// lower-cased line, so it also matches the start of a longer option name or
// a piece of a path written with forward slashes. A value runs from the next
// "=" after the name to the next "/" (or, quoted, between the next two double
// quotes), keeps its letter case and loses white space at both ends.
//
//     cCommandLine::Instance()->GetInt("Res");   // "game /Res=800" gives 800
#pragma once

#include "Platform/Framework/String.h"

// The longest value an option gives; the rest is cut off.
inline constexpr int kMaxCommandLineValue = 1023;

class cCommandLine
{
public:
    // The one instance, made on the first call and deleted by the exit
    // clean-up list.
    static cCommandLine* Instance();

    // Reads `text` instead of the process's command line; the empty text
    // returns to the process's line.
    void SetText(const CString& text) { m_Text = text; }

    bool HasOption(const CString& name) const;
    // The option's value; the empty text when the option or its "=" is missing.
    CString FindValue(const CString& name, bool quoted) const;
    CString GetString(const CString& name, bool quoted) const { return FindValue(name, quoted); }
    // The leading decimal number of the value; 0 when there is none.
    float GetFloat(const CString& name) const;
    int GetInt(const CString& name) const;

private:
    cCommandLine() = default;
    static void DeleteInstance();

    CString GetSource() const;
    // Where "/" + name starts in the lower-cased source; -1 when it does not occur.
    int FindKey(const CString& source, const CString& name) const;

    CString m_Text;
};
