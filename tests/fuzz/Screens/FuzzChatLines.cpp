// libFuzzer target: peers' chat lines through the in-game screen and its
// drawing (see ChatLinesFuzzBody.h). Every input leaves the screen without
// lines, so one game serves them all.
#include "fuzz/Screens/ChatLinesFuzzBody.h"
#include "fuzz/Screens/ScreensFuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static cScreensFuzzGame tree("vantrel-chat-lines-fuzz");
    static cGame& game = tree.Start();
    chat_lines_fuzz::Run(game, data, size);
    return 0;
}
