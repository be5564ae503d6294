// libFuzzer target: options.inf or scenarios.inf text through the game
// object's settings and the options and scenario screens (see ScreensFuzzBody.h).
#include "fuzz/Screens/ScreensFuzzBody.h"
#include "fuzz/Screens/ScreensFuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static cScreensFuzzGame game("vantrel-screens-fuzz");
    screens_fuzz::Run(game.Root(), data, size, [] () -> cGame& { return game.Start(); });
    game.End();
    return 0;
}
