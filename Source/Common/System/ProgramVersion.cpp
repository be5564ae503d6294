#include "Common/System/ProgramVersion.h"

#include "Common/System/Startup.h"

#ifndef VANTREL_FILE_VERSION
#define VANTREL_FILE_VERSION ""
#endif

namespace
{
// The file version the build stamped in; empty when it set none.
const char* const kBuildFileVersion = VANTREL_FILE_VERSION;
} // namespace

// Before the log channels, which print it in their boxes.
STARTUP_STEP(kStartupProgramVersion, "program version", [] { cProgramVersion::Instance(); }, nullptr);

cProgramVersion& cProgramVersion::Instance()
{
    static cProgramVersion version;
    return version;
}

cProgramVersion::cProgramVersion() : m_Text(kDefaultProgramVersion)
{
    Query();
}

void cProgramVersion::Query()
{
    if (*kBuildFileVersion)
        m_Text = kBuildFileVersion;
}
