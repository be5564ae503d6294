// What the chat-lines fuzz target does with one input, shared by the
// libFuzzer executable and the replay test of test_Screens.
//
// The input is what peers sent: split at line ends, every piece (NUL bytes,
// "#" codes and all) goes to the in-game screen of a network game as a
// chat line, then the lines rise and are drawn until the last has gone.
// Nothing may crash or leak, the screen never keeps more lines than it
// may, and no line keeps a byte that the text drawing would read as a code.
#pragma once

#include "Game/App/GameObject/Game.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/InGameScreen.h"

#include <cstddef>
#include <cstdint>

namespace chat_lines_fuzz
{
// Long frames, so that the lines rise away in few of them (17 pixels a
// frame, below the 25 that part two lines); far more frames than a full
// screen of lines needs.
inline constexpr int kMaxFrames = 2000;
inline constexpr uint32_t kFrameMs = 400;

inline void CheckKept(const cInGameScreen& screen)
{
    if (screen.GetChatMessages().size() > cInGameScreen::kMaxChatMessages)
        __builtin_trap();
    for (const auto& entry : screen.GetChatMessages())
        for (int i = 0; i < entry.text.GetLength(); ++i)
            if (entry.text[i] == '#' || static_cast<unsigned char>(entry.text[i]) < ' ')
                __builtin_trap();
}

inline void Run(cGame& game, const uint8_t* data, size_t size)
{
    auto* screen = cDialog::Find<cInGameScreen>();
    if (!screen)
        __builtin_trap();
    game.SetMultiplayer(true);
    uint32_t now = 1000;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i < size && data[i] != '\n')
            continue;
        screen->AddChatLine(CString(reinterpret_cast<const char*>(data + start), int(i - start)));
        CheckKept(*screen);
        screen->DrawChatMessages(now += kFrameMs);
        start = i + 1;
    }
    for (int frame = 0; frame < kMaxFrames && !screen->GetChatMessages().empty(); ++frame)
        screen->DrawChatMessages(now += kFrameMs);
    if (!screen->GetChatMessages().empty())
        __builtin_trap();
    game.SetMultiplayer(false);
}
} // namespace chat_lines_fuzz
