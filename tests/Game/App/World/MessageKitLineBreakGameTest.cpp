// A message kit as a spreadsheet saves it, in a copy of the bundled tree:
// CR LF line ends, and a radio message whose English cell holds a line
// break (a LF, the cell quoted) followed by its other languages. The real
// game reads that message whole, in every language, and no row more.
#include "Common/System/LanguageServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/Messages.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
constexpr const char* kSpreadsheetKit = "Messages/messagekit.txt";
constexpr const char* kWrappedRow = "Wrapped\tRadio\t\"Line one\nLine two\"\tZeile eins\tLigne un\tElso sor\r\n";

// Every line of the bundled kit ended by CR LF, and the wrapped message
// added; returns the kit's rows before.
int SaveTheKitAsASpreadsheet(const cDamagedTree& data)
{
    const std::string bundled = data.tree.Read(kSpreadsheetKit);
    std::string kit;
    for (const char byte : bundled)
        kit += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    data.tree.Write(kSpreadsheetKit, kit + kWrappedRow);
    return int(std::count(bundled.begin(), bundled.end(), '\n')) - 1; // the header names the columns
}

// The line's text as the game shows it with that language chosen.
std::string TextInLanguage(const cConversationEntry& line, const char* language)
{
    const CString chosen = GetLanguageName();
    SetLanguageName(language);
    const std::string text = Str(line.GetText().text);
    SetLanguageName(chosen);
    return text;
}
} // namespace

TEST(MessageKitLineBreakGame, ALineBreakWithinACellOfACrLfKitStaysInItsMessage)
{
    const cDamagedTree data;
    ASSERT_EQ(data.tree.Read(kSpreadsheetKit).find('\r'), std::string::npos) << "the bundled kit has LF line ends";
    const int bundledRows = SaveTheKitAsASpreadsheet(data);
    cTrace trace;
    const cGame game(RecordingServices(trace));
    const cMessages& messages = *game.GetMessages();
    EXPECT_EQ(messages.GetConversationCount(), bundledRows + 1) << "no row more";
    EXPECT_NE(messages.FindConversation("Intro"), nullptr) << "the bundled messages are read as before";
    const cConversation* wrapped = messages.FindConversation("Wrapped");
    ASSERT_NE(wrapped, nullptr);
    ASSERT_EQ(wrapped->GetEntries().count, 1);
    const cConversationEntry& line = *wrapped->GetEntries()[0];
    EXPECT_EQ(Str(line.GetActor()), "Radio");
    const struct
    {
        const char* language;
        const char* text;
    } languages[] = {
        {"ENGLISH", "Line one\nLine two"}, {"GERMAN", "Zeile eins"}, {"FRENCH", "Ligne un"}, {"HUNGARIAN", "Elso sor"}};
    for (const auto& l : languages)
        EXPECT_EQ(TextInLanguage(line, l.language), l.text) << l.language;
    EXPECT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
}
