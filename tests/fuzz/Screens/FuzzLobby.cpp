// libFuzzer target: text lines and records into a lobby's host and client
// on the in-memory network (see LobbyFuzzBody.h).
#include "fuzz/Screens/LobbyFuzzBody.h"

#include "Common/System/Startup.h"
#include "Platform/Win32/PathResolver.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A data tree and save folder of the target's own: the lobby reads the player's name there.
    static const std::filesystem::path folder = [] {
        RunStartupRegistration();
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "vantrel-lobby-fuzz";
        std::filesystem::create_directories(root / "Save");
        cPathResolver::Instance().SetDataRoot(root);
        cPathResolver::Instance().SetSaveFolder(root / "Save");
        return root;
    }();
    lobby_fuzz::Run(folder, data, size);
    return 0;
}
