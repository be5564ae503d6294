// Loading an .inf file that may be absent (see OptionalInfFile.h).
#include "Common/System/OptionalInfFile.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

std::unique_ptr<cInfAnalyzer> LoadOptionalInf(const CString& path, ePathOrigin origin)
{
    if (!FileExists(path, origin))
        return nullptr;
    try
    {
        return std::make_unique<cInfAnalyzer>(path, true);
    }
    catch (const cFileException&)
    {
        return nullptr;
    }
}
