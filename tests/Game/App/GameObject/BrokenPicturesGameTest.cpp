// Pictures that are there but that the image reader refuses, in a copy of
// the bundled tree read by the real game with its real GUI on a recording
// device: a background picture and the publisher's logo of the credits, and
// the lobby's ready mark. Played, the
// screen that shows the picture raises the reader's error naming the file;
// in the editor form the designer is told once and the screen shows without
// the picture, however often it is shown.
#include "Common/System/Exception.h"
#include "Common/Win32/RecordingFixture.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Recorder.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/UserInterface.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace
{
constexpr const char* kBrokenPicturesInTheEditor = "[Default]\n{\nEditorMode = 1\n}\n";
constexpr const char* kRefusedPicture = "not what the name says: ten bytes and more";

struct cBrokenPicture
{
    const char* what;
    const char* file; // under the data tree, as its reader names it
    // Brings the screen that shows the picture up, as the player reaches it.
    std::function<void(cGame&)> show;
};

template <class T>
T& PictureDialogOf(cGame& game)
{
    return *dynamic_cast<T*>(game.GetUserInterface()->FindDialog(T::kName));
}

void RollTheBrokenCredits(cGame& game) { PictureDialogOf<cCreditsScreen>(game).Start(cCreditsScreen::kCreditsFile); }

void HostALobbyForMarks(cGame& game) { PictureDialogOf<cMultiplayerOptions>(game).Open(true); }

const cBrokenPicture kBrokenPictures[] = {
    {"a background picture of the credits", "Gfx/Interface/FrontEnd/credits_dusk.tga", RollTheBrokenCredits},
    {"the publisher's logo in the credits", "Gfx/Interface/FrontEnd/logo.tga", RollTheBrokenCredits},
    {"the lobby's ready mark", "Gfx/Interface/Multiplayer Options/ready.tga", HostALobbyForMarks},
};

void PrintTo(const cBrokenPicture& picture, std::ostream* out) { *out << picture.what; }

std::string PictureNameLowered(std::string text)
{
    for (char& c : text)
        c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class BrokenPicturesGame : public cRecordingGfx, public testing::WithParamInterface<cBrokenPicture>
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice(800, 600);
        data.tree.Write(GetParam().file, kRefusedPicture);
    }

    // The game with its real GUI on the test's device.
    cGame::cServices Services(const char* programInf = "")
    {
        cGame::cServices services = RecordingServices(trace, SettingsFrom(programInf));
        services.gui = std::make_unique<cPrismGui>();
        return services;
    }

    static std::string Raised(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const cException& error)
        {
            return error.GetMessage().GetString();
        }
        return "";
    }

    const cDamagedTree data;
    cTrace trace;
};
} // namespace

TEST_P(BrokenPicturesGame, PlayedTheScreenRaisesTheReadersErrorNamingTheFile)
{
    cGame game(Services());
    const std::string raised = Raised([&] { GetParam().show(game); });
    EXPECT_NE(PictureNameLowered(raised).find(PictureNameLowered(GetParam().file)), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(data.boxes.empty()) << "the error is the caller's to show: " << data.boxes.front();
}

TEST_P(BrokenPicturesGame, InTheEditorFormTheDesignerIsToldOnceAndTheScreenShowsWithoutIt)
{
    cGame game(Services(kBrokenPicturesInTheEditor));
    for (int again = 0; again < 2; ++again)
    {
        EXPECT_EQ(Raised([&] { GetParam().show(game); }), "") << "time " << again;
    }
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(PictureNameLowered(data.boxes[0]).find(PictureNameLowered(GetParam().file)), std::string::npos) << data.boxes[0];
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, BrokenPicturesGame, testing::ValuesIn(kBrokenPictures),
                         [](const testing::TestParamInfo<cBrokenPicture>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
