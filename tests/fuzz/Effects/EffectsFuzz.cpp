// libFuzzer target: the effect file over any bytes, then every effect run.
#include "EffectsFuzzSupport.h"

#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Startup.h"
#include "Platform/Win32/PathResolver.h"

#include <cstdlib>
#include <string>

namespace
{
// The static's initialiser runs once per process, on the first input, so registration, error sink
// and data root are set before any effect file is read.
const std::filesystem::path& EffectsFuzzFolder()
{
    static const std::filesystem::path folder = [] {
        RunStartupRegistration();
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        std::string name = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so name holds the real folder afterwards.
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
    // libFuzzer ignores a false result; only the abort makes it keep the input as a crash.
    if (!EffectsFuzz::InputHolds(EffectsFuzzFolder(), data, size))
        std::abort();
    return 0;
}
