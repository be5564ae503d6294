// The game's audio in the running program: the radio message panel as it
// is drawn, and, end to end through SDL's "disk" driver, the menu music,
// a radio message with its voice and head, a squad's speech and the
// editor's pause of the music.
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Class.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/App/World/World.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/InGameMessages.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/ScreenNames.h"
#include "MessageHeads/MessageHeads.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/Framework/WindowMessages.h"
#include "TestSupport/EnvironmentVariable.h"
#include "TestSupport/ToneListener.h"

// wx comes last: its macros share names with the reflection's.
#include "Game/App/Gui/AudioAppDoubles.h"
#include "Game/App/Gui/AppTestFixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
const fs::path kData = VANTREL_DATA_DIR;

bool RunIn(const fs::path& folder, const std::string& command)
{
    return std::system(("cd '" + folder.string() + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
}

class AudioAppTest : public ReadBackAppTest
{
protected:
    // The bundled tree as it is built (the intro movies and the music left
    // out), so that the program starts on it as it ships.
    void CopyDataTree()
    {
        for (const auto& entry : fs::recursive_directory_iterator(kData))
        {
            const fs::path relative = fs::relative(entry.path(), kData);
            const std::string top = relative.begin()->string();
            if (entry.is_regular_file() && top != "Fmv" && relative.string().rfind("sounds/music", 0) != 0)
                tree.Write(relative.string(), ReadWholeFile(entry.path()));
        }
        // Without the demo mission's script: its objectives would take the
        // message panel these cases watch.
        tree.Write("levels/demo.events", "");
    }

    // Two songs of 2 s (440 and 660 Hz) as the set "mainmenu", a one-line
    // message kit with its 5 s voice, and the speaker's head.
    void WriteAudioFixture()
    {
        const fs::path root = tree.Root();
        fs::create_directories(root / "sounds/music");
        fs::create_directories(root / "Messages/speeches");
        ASSERT_TRUE(RunIn(root, "sox -n -r 44100 -c 2 -b 16 a.wav synth 2.0 sine 440 vol 0.5 && "
                                "twolame -b 192 a.wav sounds/music/one.mp2 && "
                                "sox -n -r 44100 -c 2 -b 16 b.wav synth 2.0 sine 660 vol 0.5 && "
                                "twolame -b 192 b.wav sounds/music/two.mp2 && "
                                "sox -n -r 44100 -c 1 -b 16 v.wav synth 5.0 sine 880 vol 0.5 && "
                                "twolame -b 96 -m m v.wav Messages/speeches/hello.mp2"));
        // Whole Layer II frames of 1152 samples, stereo 16-bit.
        const int length = (88200 + 1151) / 1152 * 1152 * 4;
        for (const char* song : {"one", "two"})
            tree.Write(std::string("sounds/music/") + song + ".inf", "Length = " + std::to_string(length) + "\n");
        cMusicServer::DeleteInstance();
        cMusicServer* server = cMusicServer::Instance();
        auto* set = new cMusicSet;
        set->SetName("mainmenu");
        for (const char* song : {"sounds/music/one.mp2", "sounds/music/two.mp2"})
        {
            auto* file = new cMusicFile;
            file->SetFileName(song);
            server->InsertMusicFile(file, -1);
            auto* entry = new cMusicSetEntry;
            entry->SetFileID(file->GetFileID());
            set->InsertEntry(entry, -1);
        }
        server->InsertMusicSet(set, -1);
        server->Save("inf/Gamelogic/MusicServer.inf");
        cMusicServer::DeleteInstance();
        tree.Write("Messages/messagekit.txt",
                   "ID\tActor\tENGLISH\tGERMAN\tFRENCH\tHUNGARIAN\nHello\tRadio\tHello out there\t\t\t\n");
        WriteMessageHead(root / "Messages/heads/radio.bmod");
    }

    cGame& Game() const { return *cGame::Existing(); }
    // The device pixels of a rectangle of the 800 x 600 GUI space that pass the test.
    int CountPixels(const RECT& gui, const std::function<bool(DWORD)>& test) const
    {
        const double kx = device->width / 800.0, ky = device->height / 600.0;
        int count = 0;
        for (int y = int(gui.top * ky); y < int(gui.bottom * ky); ++y)
            for (int x = int(gui.left * kx); x < int(gui.right * kx); ++x)
                count += test(device->Pixel(x, y)) ? 1 : 0;
        return count;
    }
    // The conversation history's lines (the GUI keeps them until the history screen does).
    const std::vector<std::string>& Lines() const
    {
        return static_cast<cBasicGui&>(Game().GetGui()).GetConversationLines();
    }
};
} // namespace

TEST_F(AudioAppTest, TheRadioMessagePanelShowsItsHeadAndTextAndFollowsTheBottomPanel)
{
    MakeReadBackApp("[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n"
                    "[Screen]\n{\nFullScreen = 1\nXResolution = 800\nYResolution = 600\n}\n",
                    true);
    CopyDataTree();
    WriteAudioFixture();
    // The in-game screen's bottom panel, as the in-game screen's data will hold it.
    std::string gui = ReadWholeFile(kData / "inf/prism/prism.inf");
    const std::string inGame = "[InGameScreen]\n{\n";
    gui.insert(gui.find(inGame) + inGame.size(),
               "[BottomBar]\n{\ntype = \"ComboBox\"\nTwoDArea = 0, 580, 10, 10\nControlGroup = \"BottomPanel\"\n}\n");
    tree.Write("inf/prism/prism.inf", gui);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
    cInGameMessages* panel = Game().GetGui().GetMessagePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetScreen(), nullptr);
    cPrismScreen& screen = *panel->GetScreen();

    Game().SetState(cGame::ePlay);
    Game().GetMessages()->PlayConversation("Hello", 0);
    ASSERT_TRUE(FramesUntil([&] { return panel->GetHeadModel() != nullptr; }));
    // Paused, the line keeps its panel however slowly the frames come.
    Game().SetPaused(true);
    ASSERT_TRUE(RunFrames(2));
    EXPECT_TRUE(screen.IsActive());
    EXPECT_TRUE(screen.FindControl("Messages")->IsVisible());
    EXPECT_TRUE(screen.FindControl("MessagesTextField")->IsVisible()) << "no in-game screen: the plain layout";
    EXPECT_FALSE(screen.FindControl("MessagesTextField2")->IsVisible());
    // Text in its field (warm pixels on the blue plate: the small font lights
    // few of them), the head in the well at the left of the back image.
    const int textPixels = CountPixels({124, 436, 392, 540}, [](DWORD p) { return (p >> 16 & 0xFF) > (p & 0xFF) + 40; });
    EXPECT_GT(textPixels, 20) << "the message's text";
    const int headPixels =
        CountPixels({4, 440, 100, 540}, [](DWORD p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) > 180; });
    EXPECT_GT(headPixels, 1000) << "the speaker's head";
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("Radio:"), std::string::npos);

    Game().GetGui().SetScreenActive("InGameScreen", true);
    cPrism::Instance()->EnableControlGroup("BottomPanel", true);
    ASSERT_TRUE(RunFrames(2));
    EXPECT_TRUE(screen.FindControl("MessagesTextField2")->IsVisible()) << "the bottom panel's layout";
    EXPECT_TRUE(screen.FindControl("MessagesBackImage2")->IsVisible());
    EXPECT_FALSE(screen.FindControl("MessagesTextField")->IsVisible());
    cPrism::Instance()->EnableControlGroup("BottomPanel", false);
    ASSERT_TRUE(RunFrames(2));
    EXPECT_TRUE(screen.FindControl("MessagesTextField")->IsVisible());
    EXPECT_FALSE(screen.FindControl("MessagesBackImage2")->IsVisible());

    Game().SetState(cGame::eEditing);
    ASSERT_TRUE(RunFrames(2));
    EXPECT_FALSE(screen.IsActive()) << "outside play the panel hides";
    EXPECT_EQ(panel->GetHeadModel(), nullptr);
    Frame()->SendMessage(WM_CLOSE);
}

TEST_F(AudioAppTest, MusicMessagesAndSpeechPlayThroughTheProgram)
{
    const fs::path output = tree.Root() / "mixed.raw";
    cEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    cEnvironmentVariable file("SDL_DISKAUDIOFILE", output.string());
    cEnvironmentVariable delay("SDL_DISKAUDIODELAY", "20");
    ResetAudioOutputDevices();
    MakeReadBackApp("[Default]\n{\nEditorMode = 0\nFmvOn = 0\nLevel = \"levels/demo.level\"\n}\n"
                    "[Screen]\n{\nFullScreen = 1\nXResolution = 800\nYResolution = 600\n}\n",
                    true);
    CopyDataTree();
    WriteAudioFixture();
    tree.Write("Messages/speechkit.txt", "ID\tActor\tChance\nL_se1\tL\t\n");
    fs::create_directories(tree.Root() / "sounds/speeches/L");
    ASSERT_TRUE(RunIn(tree.Root(), "twolame -b 96 -m m v.wav sounds/speeches/L/l_se1.mp2"));
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);

    // The legal screen, with the menu music playing. It gives way to the main
    // menu after a few seconds of the clock, which a loaded machine's start
    // may take: the menu plays the same music.
    ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
    EXPECT_TRUE(Game().GetGui().IsScreenActive("LegalScreen") ||
                Game().GetGui().IsScreenActive(ScreenNames::kMainMenu));
    cMusicServer* music = cMusicServer::Existing();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsSetActive("mainmenu"));
    // The start-up may outlast the first 2 s song: either of the set's songs plays.
    const std::string song = music->GetCurrentSongName().GetString();
    EXPECT_TRUE(song == "sounds/music/one.mp2" || song == "sounds/music/two.mp2") << song;
    ASSERT_TRUE(FramesUntil([&] { return fs::exists(output) && fs::file_size(output) > 4 * 44100; }));
    {
        std::ifstream in(output, std::ios::binary);
        std::vector<char> raw(std::istreambuf_iterator<char>(in), {});
        std::vector<std::int16_t> frames(raw.size() / 2);
        std::memcpy(frames.data(), raw.data(), frames.size() * 2);
        // Its first half second: a slow start-up lets the second song follow.
        const auto sounding = std::find_if(frames.begin(), frames.end(), [](std::int16_t v) { return std::abs(v) > 200; });
        const std::ptrdiff_t start = (sounding - frames.begin()) & ~std::ptrdiff_t(1);
        frames.erase(frames.begin(), frames.begin() + start);
        frames.resize(std::min<std::size_t>(frames.size(), 44100));
        const cToneReading left = ListenToTone(frames, 2, 0, 44100);
        EXPECT_NEAR(left.hz, 440, 10) << "the first song of \"mainmenu\" is heard";
        EXPECT_GT(left.rms, 1000);
    }

    // The demo level played: a radio message with its voice and head.
    cDialog::DeactivateGuiScreen("LegalScreen");
    cDialog::DeactivateGuiScreen(ScreenNames::kMainMenu);
    ASSERT_TRUE(StartLevelPlay("levels/demo.level"));
    Game().GetMessages()->PrepareConversation("Hello");
    Game().GetMessages()->PlayConversation("Hello", 0);
    cInGameMessages* panel = Game().GetGui().GetMessagePanel();
    ASSERT_TRUE(FramesUntil([&] { return panel->GetHeadModel() != nullptr; }));
    const cConversationEntry& line = *Game().GetMessages()->FindConversation("Hello")->GetEntries()[0];
    ASSERT_NE(line.GetSpeech(), nullptr);
    EXPECT_TRUE(line.GetSpeech()->IsPlaying());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("Hello out there"), std::string::npos);
    // The level's black veil, which lifts slowly from its third frame, is
    // taken off at once: the panel is looked at while its line lasts.
    ASSERT_TRUE(RunFrames(3));
    Game().GetGui().SetCoverCurrent(0.0f);
    ASSERT_TRUE(RunFrames(1));
    const DWORD view = device->Pixel(device->width * 7 / 8, device->height / 6);
    EXPECT_GT(CountPixels({0, 430, 400, 550}, [view](DWORD p) { return p != view; }), 20000)
        << "the panel is drawn over the game view";
    ASSERT_TRUE(FramesUntil([&] { return Game().GetMessages()->GetQueueLength() == 0; }));

    // A squad's acknowledgement speaks once; a second inside its delay is refused.
    auto* squad = static_cast<cAppSquad*>(cAppSquad::GetStaticClass()->CreateObject());
    auto* unit = static_cast<cAppSpeaker*>(cAppSpeaker::GetStaticClass()->CreateObject());
    squad->InsertMember(unit, -1);
    cSpeechManager& speech = *Game().GetSpeechManager();
    // Stream 0 at a state whose draws (the member, two probabilities, the
    // variant out of 0..100) let the line play.
    cRandom trial = *cRandom::Instance();
    for (int seed = 1;; ++seed)
    {
        trial.SetSeed(0, seed);
        trial.Random(0, 1, 1);
        trial.Random(0, 0, 99);
        trial.Random(0, 0, 99);
        if (trial.Random(0, 0, 100) < 100)
        {
            cRandom::Instance()->SetSeed(0, seed);
            break;
        }
    }
    speech.PlaySquadSpeech(0, squad);
    const cSpeechEntry& variant = *speech.FindActor("L")->FindList(0)->GetEntries()[0];
    ASSERT_NE(variant.GetSound(), nullptr);
    EXPECT_TRUE(variant.GetSound()->IsPlaying());
    const int spoken = speech.GetLastSpoken(0);
    variant.GetSound()->Stop();
    speech.PlaySquadSpeech(0, squad);
    EXPECT_EQ(speech.GetLastSpoken(0), spoken);
    EXPECT_FALSE(variant.GetSound()->IsPlaying()) << "refused inside the delay";
    unit->Destruct();
    squad->Destruct();

    // The editor silences the music, leaving it resumes it.
    Game().SetState(cGame::eEditing);
    ASSERT_TRUE(FramesUntil([&] { return music->GetServerState() == eServerStateEnum::ePaused; }));
    ASSERT_TRUE(RunFrames(2));
    if (cSoundEffect* song = music->GetCurrentSong())
    {
        EXPECT_FALSE(song->IsPlaying());
    }
    Game().SetState(cGame::ePlay);
    ASSERT_TRUE(FramesUntil([&] { return music->GetServerState() != eServerStateEnum::ePaused; }));
    Frame()->SendMessage(WM_CLOSE);
    ResetAudioOutputDevices();
}
