// The audio's data a designer left out or broke, in a copy of the bundled
// tree, met by the real game: the speech kit, the message kit and the
// mission objectives' table beside them as the game starts (gone, empty, or
// without a column the rows are read by), and
// an ambient loop that is no WAV file as the pond's source plays it.
// Played, the error reaches whoever started the game or ran the frame; in
// the editor form the designer is told once in the "Vantrel" box and the
// game goes on without what the file held. A save game's message queue
// that the reader cannot read is the player's: a box, and the save loads.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/System/Exception.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/SoundSource.h"
#include "Game/Audio/SpeechManager.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace
{
constexpr const char* kAudioDemoLevel = "levels/demo.level";
constexpr const char* kAudioDemoInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr const char* kSpeechKit = "Messages/speechkit.txt";
constexpr const char* kMessageKit = "Messages/messagekit.txt";
constexpr const char* kObjectives = "inf/missionobjectives.txt";

std::string RaisedBy(const std::function<void()>& action)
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

// The one box of the editor form, naming the fault.
void ExpectToldOnce(const cDamagedTree& data, const std::string& fault)
{
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find(fault), std::string::npos) << data.boxes[0];
}

// The real game with the demo level open: played, loaded as a player's
// start loads it; in the editor form, opened by the program's settings.
std::unique_ptr<cGame> DemoGame(bool editorForm, cGame::cServices services)
{
    if (editorForm)
        services.settings = SettingsFrom(kAudioDemoInTheEditor);
    auto game = std::make_unique<cGame>(std::move(services));
    if (!editorForm)
        game->LoadOrSaveLevel(kAudioDemoLevel, cGame::kLoadMode);
    return game;
}

struct cTableCase
{
    const char* what;
    std::function<bool(const cDamagedTree&)> damage; // false: the bundled tree is not as the case expects
    const char* table;
    const char* message; // a part of the error's message besides the table's name
    std::function<int(const cGame&)> rows; // what the game holds of the table in the editor form
};

int Actors(const cGame& game) { return game.GetSpeechManager()->GetActorCount(); }
int Conversations(const cGame& game) { return game.GetMessages()->GetConversationCount(); }
int Objectives(const cGame& game) { return game.GetMissionObjectives()->GetCount(); }

const cTableCase kTableCases[] = {
    {"the speech kit", [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / kSpeechKit); },
     kSpeechKit, "", Actors},
    {"a speech kit without its Actor column",
     [](const cDamagedTree& data) { return data.Replace(kSpeechKit, "ID\tActor\tChance", "ID\tSpeaker\tChance"); },
     kSpeechKit, "Actor", Actors},
    {"a speech kit without its Chance column",
     [](const cDamagedTree& data) { return data.Replace(kSpeechKit, "ID\tActor\tChance", "ID\tActor\tWeight"); },
     kSpeechKit, "Chance", Actors},
    {"the message kit",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / kMessageKit); }, kMessageKit,
     "", Conversations},
    {"a message kit without its GERMAN column",
     [](const cDamagedTree& data) { return data.Replace(kMessageKit, "\tGERMAN\t", "\tDEUTSCH\t"); }, kMessageKit,
     "GERMAN", Conversations},
    {"an empty message kit",
     [](const cDamagedTree& data) {
         data.tree.Write(kMessageKit, "");
         return true;
     },
     kMessageKit, "", Conversations},
    {"the mission objectives",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / kObjectives); }, kObjectives, "",
     Objectives},
    {"mission objectives without their EnglishShort column",
     [](const cDamagedTree& data) { return data.Replace(kObjectives, "\tEnglishShort\t", "\tEnglishBrief\t"); },
     kObjectives, "EnglishShort", Objectives},
    {"mission objectives without their EnglishLong column",
     [](const cDamagedTree& data) { return data.Replace(kObjectives, "\tEnglishLong", "\tEnglishText"); }, kObjectives,
     "EnglishLong", Objectives},
};
} // namespace

TEST(MissingAudioDataGame, ATableTheGameCannotReadFailsItsStartOrInTheEditorFormIsToldOnceAndHasNoRows)
{
    for (const cTableCase& c : kTableCases)
    {
        SCOPED_TRACE(c.what);
        const cDamagedTree data;
        ASSERT_TRUE(c.damage(data));
        // The file layer names the table with its own separator.
        const std::string table = std::filesystem::path(c.table).filename().string();
        cTrace trace;
        const std::string raised = RaisedBy([&] { cGame game(RecordingServices(trace)); });
        EXPECT_NE(raised.find(table), std::string::npos) << "raised: " << raised;
        EXPECT_NE(raised.find(c.message), std::string::npos) << "raised: " << raised;
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();

        cGame game(RecordingServices(trace, SettingsFrom(kAudioDemoInTheEditor)));
        ASSERT_NO_FATAL_FAILURE(ExpectToldOnce(data, table));
        EXPECT_EQ(c.rows(game), 0) << "no unit speaks, no radio message plays, or no objective is listed";
        ASSERT_NE(game.GetWorld(), nullptr) << "the level the designer came to mend is open";
        game.StartGame();
        EXPECT_EQ(data.boxes.size(), 1u);
    }
}

// A save made on the demo level whose ".messages" file is broken. The save
// is the player's own file: in either form the load shows one warning box
// naming it and the save loads with no radio message waiting.
TEST(MissingAudioDataGame, ASavedQueueTheReaderCannotReadIsToldInABoxAndTheSaveLoadsWithoutItsMessages)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cDamagedTree data;
        cTrace trace;
        const std::unique_ptr<cGame> demo = DemoGame(editorForm, RecordingServices(trace));
        cGame& game = *demo;
        game.GetMessages()->PlayConversation("Intro", 0);
        game.LoadSavegame("mid.sgam", 0, kAudioDemoLevel);
        ASSERT_NE(data.tree.Read("mid.messages").find("Intro"), std::string::npos) << "the queue is saved";
        data.tree.Write("mid.messages", "CEntry = = \"Intro\"\n");
        const std::string raised = RaisedBy([&] { game.LoadSavegame("mid.sgam", cGame::kLoadMode, ""); });
        EXPECT_EQ(raised, "");
        ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
        EXPECT_EQ(data.boxes[0].rfind("WARNING: ", 0), 0u) << data.boxes[0];
        EXPECT_NE(data.boxes[0].find("mid.messages"), std::string::npos) << data.boxes[0];
        ASSERT_NE(game.GetWorld(), nullptr) << "the save loaded";
        EXPECT_NE(game.GetWorld()->GetEntities().Find("Meadow1"), nullptr);
        EXPECT_EQ(game.GetMessages()->GetQueueLength(), 0);
        EXPECT_EQ(data.tree.Read("mid.messages"), "CEntry = = \"Intro\"\n") << "the player's file is left as it is";
    }
}

namespace
{
constexpr int kAudioFrameMs = 40;

// A copy of the bundled tree in which a loop is bytes that are no WAV file,
// with sound on a stepped output, so that the game loads its sounds.
class cBrokenLoopTree
{
public:
    explicit cBrokenLoopTree(const char* loop)
    {
        data.tree.Write(loop, std::string(200, 'x'));
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 5)});
    }
    ~cBrokenLoopTree() { ResetAudioOutputDevices(); }
    cBrokenLoopTree(const cBrokenLoopTree&) = delete;
    cBrokenLoopTree& operator=(const cBrokenLoopTree&) = delete;

    const cDamagedTree data;
    cTrace trace;
};

// The demo level's source by the pond, which plays the water's loop.
cSoundSource* ThePond(cWorld& world)
{
    for (int i = 0; i < world.GetEntities().GetCount(); ++i)
    {
        auto* source = ObjectCast<cSoundSource>(world.GetEntities().GetAt(i));
        if (source && source->GetSoundCount() > 0 && source->GetSound(0)->GetFilename() == "sounds/ambient/water.wav")
            return source;
    }
    return nullptr;
}

// The listener beside the source, the camera held there.
void ListenAt(cWorld& world, const cSoundSource& source)
{
    auto* controller = dynamic_cast<cCameraController*>(world.GetCameraController());
    ASSERT_NE(controller, nullptr);
    controller->SetEnabled(false);
    cCamera& camera = *world.GetScene()->GetCamera();
    camera.SetTarget(source.GetPos());
    camera.SetEye(source.GetPos() + tVec3<float>{0.0f, -30.0f, 30.0f});
    camera.Invalidate();
}
} // namespace

// The pond's loop replaced by bytes that are no WAV file. Played, the frame
// in which the pond's source first plays it raises the loop's error; the
// game goes on, and the source meeting it again plays nothing without a
// word. In the editor form the designer is told once and the pond is silent.
TEST(MissingAudioDataGame, AnAmbientLoopThatIsNoWaveFileIsRaisedByTheFrameThatPlaysItOrToldOnce)
{
    constexpr const char* kLoop = "sounds/ambient/water.wav";
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        cBrokenLoopTree broken(kLoop);
        const cDamagedTree& data = broken.data;
        int32_t now = 0;
        const std::unique_ptr<cGame> demo = DemoGame(editorForm, ClockedRecordingServices(broken.trace, now));
        cGame& game = *demo;
        game.StartGame();
        cWorld& world = *game.GetWorld();
        cSoundSource* pond = ThePond(world);
        ASSERT_NE(pond, nullptr);
        ASSERT_NO_FATAL_FAILURE(ListenAt(world, *pond));
        const auto play = [&] {
            now += kAudioFrameMs;
            return RaisedBy([&] { game.Update(); });
        };
        std::string raised;
        for (int ms = 0; ms < 3000 && raised.empty() && !pond->GetSound(0)->GetEffect(); ms += kAudioFrameMs)
            raised = play();
        if (editorForm)
        {
            EXPECT_EQ(raised, "");
            ASSERT_NO_FATAL_FAILURE(ExpectToldOnce(data, kLoop));
        }
        else
        {
            EXPECT_NE(raised.find(std::string("Invalid WAV file: ") + kLoop), std::string::npos)
                << "raised: " << raised;
            EXPECT_EQ(pond->GetSound(0)->GetEffect(), nullptr);
        }
        for (int ms = 0; ms < 3000; ms += kAudioFrameMs)
            ASSERT_EQ(play(), "") << "the game goes on";
        const cSoundEffect* loop = pond->GetSound(0)->GetEffect();
        ASSERT_NE(loop, nullptr) << "met again, the source has its sound";
        EXPECT_FALSE(loop->IsPlaying()) << "which plays nothing";
        EXPECT_EQ(data.boxes.size(), editorForm ? 1u : 0u) << testing::PrintToString(data.boxes);
    }
}

// The tank's engine loop replaced by bytes that are no WAV file: the tank
// starts it as play starts. Played, the start raises the error naming the
// loop; in the editor form the designer is told once and plays the level
// with a silent tank.
TEST(MissingAudioDataGame, AnEngineLoopThatIsNoWaveFileFailsThePlaysStartOrInTheEditorFormIsToldOnce)
{
    constexpr const char* kLoop = "sounds/vehicles/tank_engine.wav";
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        cBrokenLoopTree broken(kLoop);
        const cDamagedTree& data = broken.data;
        const std::unique_ptr<cGame> demo = DemoGame(editorForm, RecordingServices(broken.trace));
        cGame& game = *demo;
        const std::string raised = RaisedBy([&] { game.StartGame(); });
        if (editorForm)
        {
            EXPECT_EQ(raised, "");
            ASSERT_NO_FATAL_FAILURE(ExpectToldOnce(data, kLoop));
            EXPECT_EQ(game.GetState(), cGame::ePlay) << "the designer plays the level";
            continue;
        }
        EXPECT_NE(raised.find(std::string("Invalid WAV file: ") + kLoop), std::string::npos) << "raised: " << raised;
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
}
