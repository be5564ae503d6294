// The game object with its real audio: the music and sound settings read
// at start-up and written back at exit, both singletons among the named
// services, the menu music, the conversation table and speech manager, the
// save game's message queue, the cover skipping a line, and what the audio
// reads of the game through its host.
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/TimerServer.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Audio/AudioHost.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/Audio/SpeechManager.h"
#include "GuiSounds/WaveWriter.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace
{
// The file and its entry carry the identifier as the game writes it.
constexpr const char* kMusicServer = "[Music Server : cMusicServer]\n{\n[MusicFiles *]\n{\n[: cMusicFile]\n{\n"
                                     "FileName = \"sounds/menu.wav\"\nFileID = %d\n}\n}\n[MusicSets *]\n{\n[: cMusicSet]\n{\n"
                                     "Name = \"mainmenu\"\n[MusicEntrys *]\n{\n[: cMusicSetEntry]\n{\n"
                                     "FileID = %d\n}\n}\n}\n}\n}\n";

// Each test gets its own game on a tree of its own, with audio files small enough to check by
// value. The music server and the sound wrapper are reached through static accessors, not owned by
// the fixture, so both ends of a test delete them; otherwise one test's settings would show up in
// the next.
class GameAudioTest : public ::testing::Test
{
protected:
    GameAudioTest()
    {
        // Whatever game and audio singletons exist by now are dropped, so that the ones checked
        // are created by Start(), after the files below are written.
        cMusicServer::DeleteInstance();
        cSoundWrapper::DeleteInstance();
        test.game.reset();
        // One second of mono sound: 22050 samples at 22050 per second, all at the constant level
        // 500.
        const std::vector<std::int16_t> samples(22050, 500);
        const std::vector<std::uint8_t> song = MakeWaveFile({22050, 1, 16}, Pcm16(samples));
        std::ofstream(test.tree.Write("sounds/menu.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(song.data()), std::streamsize(song.size()));
        CString server;
        // The id is computed from the same path that FileName holds and goes into both %d places.
        // The set's entry finds its file by this number alone, so two different ids would leave
        // "mainmenu" without its song.
        const int id = cMusicFile::MakeFileID("sounds/menu.wav");
        server.Format(kMusicServer, id, id);
        test.tree.Write("inf/Gamelogic/MusicServer.inf", server.GetString());
        test.tree.Write("inf/MusicSettings.inf",
                        "[MusicServerSettings : cMusicServerSettings]\n{\nMasterMusicVolume = 70\nFadeSpeed = 30\n}\n");
        test.tree.Write("inf/SoundSettings.inf", "[SoundWrapperSettings : cSoundWrapperSettings]\n{\nMasterVolume = 60\n}\n");
        test.tree.Write("Messages/messagekit.txt", "ID\tActor\tENGLISH\tGERMAN\tFRENCH\tHUNGARIAN\n"
                                                   "Hello\tRadio\tHello there\t\t\t\nBye\tRadio\tBye\t\t\t\n");
        // The part of an id before the underscore is the actor key: "L_se1" gives "L", while
        // "_se2" gives an empty key although its Actor column says L. The start-up test looks up
        // both.
        test.tree.Write("Messages/speechkit.txt", "ID\tActor\tChance\nL_se1\tL\t\n_se2\tL\t\n");
        Start();
    }
    ~GameAudioTest() override
    {
        // The game goes first because its exit writes the settings held by the two singletons. The
        // tree is still there for that, as members are destroyed only after this body.
        test.game.reset();
        cMusicServer::DeleteInstance();
        cSoundWrapper::DeleteInstance();
    }

    // A game on the test's tree whose subsystems are the program's own.
    void Start()
    {
        // The test services stand in for everything except the subsystems, which are replaced
        // before the services are moved into the game.
        cGame::cServices services = WorldTestServices(test.trace, test.entities, test.parts,
                                                      SettingsFrom("[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n"));
        services.subsystems = std::make_unique<cSubsystems>();
        test.game = std::make_unique<cGame>(std::move(services));
    }

    cGame& Game() const { return *test.game; }

    cWorldTestGame test;
};
} // namespace

TEST_F(GameAudioTest, StartUpLoadsTheSettingsListsTheServicesAndPlaysTheMenuMusic)
{
    cMusicServer* server = cMusicServer::Existing();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetSettings()->GetMasterMusicVolume(), 70.0f);
    EXPECT_EQ(cSoundWrapper::Existing()->GetSettings()->GetMasterVolume(), 60);
    EXPECT_TRUE(server->IsSetActive("mainmenu"));
    EXPECT_EQ(Str(Game().GetSubsystems().GetMusicName()), "sounds/menu.wav");
    EXPECT_EQ(Str(Game().GetSubsystems().GetMusicSetName()), "mainmenu");
    cNamedObjectCollection& services = *Game().GetMiscObjects();
    // The pointers are compared, so the named service must be the singleton itself and not a
    // second object with equal settings.
    EXPECT_EQ(services.Find(cMusicServer::kName), server);
    EXPECT_EQ(services.Find(cSoundWrapper::kName), cSoundWrapper::Existing());
    ASSERT_NE(Game().GetMessages(), nullptr);
    ASSERT_NE(Game().GetSpeechManager(), nullptr);
    EXPECT_NE(Game().GetMessages()->FindConversation("Hello"), nullptr);
    EXPECT_NE(Game().GetSpeechManager()->FindActor("L"), nullptr);
    EXPECT_NE(Game().GetSpeechManager()->FindActor(""), nullptr) << "the voice of an id without its actor key";
    // Asking for the set that is already active is refused with false, so the song is not started
    // over.
    EXPECT_FALSE(Game().GetSubsystems().ChangeMusicSet("mainmenu", 1, -1)) << "already playing";
}

TEST_F(GameAudioTest, ExitWritesTheSettingsBack)
{
    cMusicServer::Existing()->GetSettings()->SetFadeSpeed(45.0f);
    cSoundWrapper::Existing()->GetSettings()->SetMasterSpeechVolume(33);
    // Destroying the game is what writes the files, so they can be read only after this line.
    // FadeSpeed was 30 in the file and must now be 45, the untouched volume must still be 70, and
    // MasterSpeechVolume was in no file before.
    test.game.reset();
    const std::string music = test.tree.Read("inf/MusicSettings.inf");
    EXPECT_NE(music.find("FadeSpeed = 45"), std::string::npos) << music;
    EXPECT_NE(music.find("MasterMusicVolume = 70"), std::string::npos);
    EXPECT_NE(test.tree.Read("inf/SoundSettings.inf").find("MasterSpeechVolume = 33"), std::string::npos);
}

TEST_F(GameAudioTest, TheAudioReadsTheGameAndItsWorldThroughItsHost)
{
    cAudioHost& host = GetAudioHost();
    EXPECT_EQ(host.GetGameState(), cGame::eFrontEnd);
    EXPECT_EQ(host.GetWorldCamera(), nullptr);
    EXPECT_EQ(host.GetMessages(), Game().GetMessages());
    // Starting from 0 shows that the 10 read below was filled in by the host.
    float delay = 0.0f;
    EXPECT_TRUE(host.GetSoundParameter("delay_default", delay));
    EXPECT_EQ(delay, 10.0f);
    EXPECT_FALSE(host.GetSoundParameter("delay_nothing", delay));
    cWorld& world = test.NewWorld();
    world.SetGameTime(6500);
    EXPECT_EQ(host.GetGameTime(), 6500);
    EXPECT_NE(host.GetWorldCamera(), nullptr);
    host.AddConversationLine("a line");
    EXPECT_EQ(test.Gui().GetConversationLines(), std::vector<std::string>{"a line"});
    test.game.reset();
    // The game took its host with it, so only the old address is compared here and nothing is read
    // through it.
    EXPECT_NE(&GetAudioHost(), &host) << "the base host is back";
    EXPECT_EQ(GetAudioHost().GetMessages(), nullptr);
}

TEST_F(GameAudioTest, ASaveGameKeepsTheMessageQueueAndTheCoverSkipsTheLine)
{
    test.NewWorld();
    Game().SetState(cGame::ePlay);
    cMessages& messages = *Game().GetMessages();
    messages.PlayConversation("Hello", 0);
    messages.PlayConversation("Bye", 0);
    // Both conversations are queued, but the second waits for the first, so just one line has
    // reached the GUI.
    test.Advance(200);
    EXPECT_EQ(test.Gui().GetConversationLines().size(), 1u);
    // The skip takes effect when the game next advances: "Hello" then leaves the queue and "Bye"
    // moves to index 0.
    Game().GetSubsystems().NotifyCovered();
    test.Advance(100);
    EXPECT_EQ(messages.GetQueueLength(), 1) << "the cover ended the first line";
    EXPECT_EQ(Str(messages.GetQueued(0)->GetID()), "Bye");

    Game().GetSubsystems().SaveConversationState("game.messages");
    EXPECT_NE(test.tree.Read("game.messages").find("Bye"), std::string::npos);
    // Emptying the queue first proves that the one entry found after loading came from the file.
    Game().GetSubsystems().StopConversations();
    EXPECT_EQ(messages.GetQueueLength(), 0);
    Game().GetSubsystems().LoadConversationState("game.messages");
    EXPECT_EQ(messages.GetQueueLength(), 1);
    // Unlike StopConversations, which brought the queue to 0 above, this call leaves the waiting
    // entry in place.
    Game().GetSubsystems().ClearActiveConversations();
    EXPECT_EQ(messages.GetQueueLength(), 1) << "silencing leaves the queue";
}
