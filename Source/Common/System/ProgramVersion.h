// The program's version text, shown in every "ERROR" and "WARNING" box of the
// log channels after "\r\n\nVersion: ". It is fixed when the program is built
// (define VANTREL_FILE_VERSION to set it) and reads "1.000" until then.
#pragma once

#include "Platform/Framework/String.h"

// The text a build without a version of its own reports.
inline constexpr const char* kDefaultProgramVersion = "1.000";

class cProgramVersion
{
public:
    // The one record, built before the log channels that copy its text.
    static cProgramVersion& Instance();

    CString GetText() const { return m_Text; }
    // Fills the text from the build's version; part of construction.
    void Query();

private:
    cProgramVersion();

    CString m_Text;
};
