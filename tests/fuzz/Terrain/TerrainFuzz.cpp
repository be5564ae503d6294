// libFuzzer target: inf/TerrainMaps.inf and the level's map block over any bytes.
#include "TerrainFuzzSupport.h"

#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Platform/Win32/PathResolver.h"

#include <cstdlib>
#include <string>

namespace
{
// Set up once per process, on the first input; later inputs overwrite their files in the same
// folder.
const std::filesystem::path& FuzzFolder()
{
    static const std::filesystem::path folder = [] {
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        std::string name = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so only after this call does name hold the real path.
        if (!mkdtemp(name.data()))
            std::abort();
        cPathResolver::Instance().SetDataRoot(name);
        return std::filesystem::path(name);
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // libFuzzer reports a failure only when the process dies, so a false result has to abort.
    if (!TerrainFuzz::InputHolds(FuzzFolder(), data, size))
        std::abort();
    return 0;
}
