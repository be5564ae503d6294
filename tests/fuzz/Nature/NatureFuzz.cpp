// libFuzzer target: a grass entity's section and distribution map, and a
// level's ".shade" file, over any bytes.
#include "NatureFuzzSupport.h"

#include "Platform/Framework/MessageBox.h"

#include <cstdlib>
#include <string>

namespace
{
// The first call does the set-up; later calls return the same folder, so each input overwrites the
// files of the one before.
const std::filesystem::path& FuzzFolder()
{
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so name holds the real path only after this call.
        if (!mkdtemp(name.data()))
            std::abort();
        cPathResolver::Instance().SetDataRoot(name);
        cPathResolver::Instance().SetLogFolder(std::filesystem::path(name) / "log");
        // Answers each box at once, so a warning cannot stall the run.
        SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        NatureFuzz::Prepare(name);
        return std::filesystem::path(name);
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The abort makes libFuzzer report a broken rule as a crash.
    if (!NatureFuzz::InputHolds(FuzzFolder(), data, size))
        std::abort();
    return 0;
}
