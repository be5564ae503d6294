// Loading an .inf file that may be absent (see OptionalInfFile.h).
#include "Common/System/OptionalInfFile.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"

std::unique_ptr<cInfAnalyzer> LoadOptionalInf(const CString& path, ePathOrigin origin)
{
    if (!FileExists(path, origin))
        return nullptr;
    return ParseWholeInf(path);
}

std::unique_ptr<cInfAnalyzer> LoadPlayersInf(const CString& path, CString& why)
{
    // Cleared before the load, so that an earlier report left in the caller's string cannot make a
    // missing file look like a broken one.
    why.Empty();
    try
    {
        return LoadOptionalInf(path);
    }
    catch (const cFileException& error)
    {
        why = error.GetMessage();
        return nullptr;
    }
}

void TellPlayersFileBroken(const CString& path, const CString& why, const char* settings)
{
    // No cause is named, so the whole line is the cause: a different path, report or settings text
    // shows a box of its own.
    WarningLog.Printf("%s is broken (%s); %s are the defaults", path.GetString(), why.GetString(), settings);
}
