// The main menu's first song left out of a copy of the bundled tree, met by
// the real game with sound on and the program's own music server. The song
// is streamed, and a streamed file that does not open is reported in the
// sound system's box before its error goes on: played, to whoever started
// the game; in the editor form, to the designer in the "Vantrel" box. The
// music tries a song again and again (every 33 ms when it is a set's only
// song), so the report shows once in a run.
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/Subsystems.h"
#include "Game/App/Recorder.h"
#include "Game/Audio/MusicServer.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kLeftOutSong = "sounds/music/menu_theme.mp2";
constexpr const char* kSongReport = "Sound System Error: Can't open soundfile sounds/music/menu_theme.mp2\n";
constexpr const char* kSongReportChoice = "Choose an option: Press YES to debug, NO to quit";
// No intro movies: the program's own subsystems would play them.
constexpr const char* kSongGamePlayed = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n";
constexpr const char* kSongGameInTheEditor = "[Default]\n{\nEditorMode = 1\nFmvOn = 0\n}\n";
constexpr int kSongFrameMs = 40;

// The copy without the song, with sound on a stepped output.
class cTreeWithoutTheSong
{
public:
    cTreeWithoutTheSong()
    {
        std::filesystem::remove(data.tree.Root() / kLeftOutSong);
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 5)});
    }
    ~cTreeWithoutTheSong() { ResetAudioOutputDevices(); }
    cTreeWithoutTheSong(const cTreeWithoutTheSong&) = delete;
    cTreeWithoutTheSong& operator=(const cTreeWithoutTheSong&) = delete;

    // The real game with its own subsystems, on the caller's clock.
    std::unique_ptr<cGame> Start(bool editorForm, int32_t& now)
    {
        cGame::cServices services = ClockedRecordingServices(trace, now);
        services.settings = SettingsFrom(editorForm ? kSongGameInTheEditor : kSongGamePlayed);
        services.subsystems = std::make_unique<cSubsystems>();
        return std::make_unique<cGame>(std::move(services));
    }

    const cDamagedTree data;
    cTrace trace;
};


// Frames of the game on its clock, for `ms` of it; false when one raised.
bool PlaySongFrames(cGame& game, int32_t& now, int ms)
{
    for (int elapsed = 0; elapsed < ms; elapsed += kSongFrameMs)
    {
        now += kSongFrameMs;
        if (!DataErrorRaisedBy([&] { game.Update(); }).empty())
            return false;
    }
    return true;
}

// The main menu's music asked for again, as a level's end brings it back:
// the music tries the song that is not there once more.
void BackToTheMenuMusic(cGame& game)
{
    game.GetSubsystems().ChangeMusicSet("level1_ambient", eChangingStyleEnum::eImmediate, -1);
    game.GetSubsystems().ChangeMusicSet("mainmenu", eChangingStyleEnum::eImmediate, -1);
}
} // namespace

// Played: the report first, then the start fails with the file's error. The
// start retried in the same run tells nothing again, and the music goes on
// with the next song, trying the missing one without a word.
TEST(MissingSongGame, AStreamedSongThatDoesNotOpenIsReportedOnceThenItsErrorFailsTheStart)
{
    cTreeWithoutTheSong tree;
    const std::vector<std::string>& boxes = tree.data.boxes;
    int32_t now = 0;
    const std::string raised = DataErrorRaisedBy([&] { tree.Start(false, now); });
    EXPECT_NE(raised.find(kLeftOutSong), std::string::npos) << "raised: " << raised;
    EXPECT_EQ(boxes, (std::vector<std::string>{kSongReport, kSongReportChoice})) << "the report, before the error";

    std::unique_ptr<cGame> game;
    ASSERT_EQ(DataErrorRaisedBy([&] { game = tree.Start(false, now); }), "") << "the start retried";
    ASSERT_TRUE(PlaySongFrames(*game, now, 1000));
    EXPECT_EQ(game->GetSubsystems().GetMusicName(), CString("sounds/music/menu_theme2.mp2")) << "the music goes on";
    BackToTheMenuMusic(*game);
    ASSERT_TRUE(PlaySongFrames(*game, now, 1000));
    EXPECT_EQ(game->GetSubsystems().GetMusicName(), CString("sounds/music/menu_theme2.mp2"));
    EXPECT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
}

// In the editor form the report is followed by the one box that tells the
// designer, and the editor opens; nothing more is shown as the music tries
// the song again.
TEST(MissingSongGame, AStreamedSongThatDoesNotOpenIsReportedOnceThenToldOnceInTheEditorForm)
{
    cTreeWithoutTheSong tree;
    const std::vector<std::string>& boxes = tree.data.boxes;
    int32_t now = 0;
    std::unique_ptr<cGame> game;
    ASSERT_EQ(DataErrorRaisedBy([&] { game = tree.Start(true, now); }), "");
    ASSERT_EQ(boxes.size(), 3u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], kSongReport);
    EXPECT_EQ(boxes[1], kSongReportChoice);
    EXPECT_EQ(boxes[2].rfind("Vantrel: ", 0), 0u) << boxes[2];
    EXPECT_NE(boxes[2].find("menu_theme.mp2"), std::string::npos) << boxes[2];
    EXPECT_EQ(game->GetState(), cGame::eEditing);

    BackToTheMenuMusic(*game);
    ASSERT_TRUE(PlaySongFrames(*game, now, 1000));
    EXPECT_EQ(boxes.size(), 3u) << testing::PrintToString(boxes);
}
