// What the console fuzz target checks for one input, shared with the normal
// test that replays its seed corpus: each line of the input is typed into
// the console's command line and entered, against a game double; whatever
// the lines hold, nothing crashes or leaks, the command line is empty after
// each, and the history never holds more than its limit.
//
// "Save" writes where its name says: lines that would name a file outside
// the working folder (a path, a drive, a parent) are left out, so a run only
// ever writes into the folder it was started in.
#pragma once

#include "Common/System/StringUtils.h"
#include "Editor/Windows/ConsoleCommands.h"
#include "Editor/Windows/ConsoleGame.h"
#include "Editor/Windows/ConsoleWindow.h"
#include "Platform/Framework/HistoryComboBox.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace console_fuzz
{
class cFuzzConsoleGame : public cConsoleGame
{
public:
    bool HasEntity(const CString& name) const override { return name.GetLength() % 2 == 0; }
    float GroundHeight(float x, float y) const override { return x + y; }
    std::optional<bool> HasLineOfSight(const tVec3<float>& from, const tVec3<float>& to) const override
    {
        return from.z <= to.z;
    }
    void PlayConversation(const CString&) override {}
};

// A Save whose file name could leave the working folder.
inline bool WritesOutside(const CString& line)
{
    const tConsoleTokens tokens = SplitCommandLine(line);
    if (tokens.GetCount() < 2)
        return false;
    CString keyword = tokens[0];
    if (keyword.MakeUpper() != "SAVE")
        return false;
    const std::string name = tokens[1].GetString();
    return name.empty() || name.find_first_of("/\\:") != std::string::npos || name.find("..") != std::string::npos ||
           name[0] == '.' || name[0] == '~';
}

inline void FuzzConsoleLines(const uint8_t* data, size_t size)
{
    static cFuzzConsoleGame game;
    cConsoleWindow console;
    console.Create(cConsoleWindow::kTemplateId);
    console.SetGame(&game);
    console.SetClock([] { return 1234u; });
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const CString line(text.substr(start, end - start).c_str());
        start = end + 1;
        if (WritesOutside(line))
            continue;
        console.GetCommandLine()->SetWindowText(line);
        console.ExecuteConsoleCommand();
        if (console.GetCommandLine()->GetWindowText().GetLength() != 0 ||
            console.GetCommandLine()->GetHistoryCount() > CHistoryComboBox::kDefaultHistory)
            std::abort();
    }
}
} // namespace console_fuzz
