// The files effects and the weather read, damaged in a copy of the bundled
// tree and met by the real game on the program's own subsystems with sound
// on: a shot's sound that is no sound file (met by the shot, or by the
// preload of the game's start), a rocket model that is not there or whose
// name is left empty, a mortar shell that is no model, and the demo level's
// rain loop that is no sound file. Played, the first meeting raises the
// file's error to whoever started the game, loaded the level or fired the
// shot; a shot meeting it again plays without a word, and the live server
// of a shot that failed is freed. In the editor form the designer is told once in the "Vantrel" box
// and the game goes on without the sound or the model. A model that a game
// read from an earlier copy of the tree does not stand in for the file this
// copy lacks.
//
// The thunder of the demo level that is not there is the sound system's
// own report, in its box, in either form: the level plays without it. A
// rocket whose chain name is left empty posts the effect its server lacks
// on arrival, in either form, and the game plays on.
#include "Common/Reflection/Event.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/System/Exception.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/Subsystems.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Entities/EntityHost.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/MessageRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kFaultLevel = "levels/demo.level";
constexpr int kFaultFrameMs = 40;
constexpr int kFaultFrames = 3000 / kFaultFrameMs;

// Bytes that are neither a sound nor a model.
const std::string kNoMediaBytes(200, 'x');

struct cEffectMediaFault
{
    const char* what;
    std::function<bool(const cDamagedTree&)> damage; // false: the bundled tree is not as the case expects
    bool preloaded;     // the sounds of the effects are read by the game's start
    const char* server; // the effect that reads the file, started as a shot;
    const char* effect; // none: the level reads it
    const char* fault;  // the error's message names it so (any letter case)
};

std::function<bool(const cDamagedTree&)> RemovedFile(const char* file)
{
    return [=](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / file); };
}

std::function<bool(const cDamagedTree&)> NoMediaIn(const char* file)
{
    return [=](const cDamagedTree& data) {
        const bool there = std::filesystem::exists(data.tree.Root() / file);
        data.tree.Write(file, kNoMediaBytes);
        return there;
    };
}

// The effect file's line `line` with its value left empty (as the
// designer's property grid leaves a name cleared).
std::function<bool(const cDamagedTree&)> EmptiedInEffects(const char* line, const char* key)
{
    return [=](const cDamagedTree& data) {
        return data.Replace("inf/Effects/EffectServer.inf", line, std::string(key) + " = \"\"");
    };
}

const cEffectMediaFault kMissingRocket = {"a rocket model that is not there", RemovedFile("models/effects/rocket.bmod"),
                                          false, "RocketLauncher", "Shot", "rocket.bmod"};

const cEffectMediaFault kEffectMediaFaults[] = {
    {"a shot's sound that is no sound file", NoMediaIn("sounds/effects/shot.wav"), false, "Rifle", "Shot", "shot.wav"},
    {"a shot's sound that is no sound file, preloaded", NoMediaIn("sounds/effects/shot.wav"), true, "Rifle", "Shot",
     "shot.wav"},
    kMissingRocket,
    {"a mortar shell that is no model", NoMediaIn("models/effects/shell.bmod"), false, "Mortar", "Shot", "shell.bmod"},
    // The loader's file error, which names no file: the empty name is the
    // data folder itself, a directory.
    {"a rocket whose model name is left empty",
     EmptiedInEffects("ModelName = models\\effects\\rocket.bmod", "ModelName"), false, "RocketLauncher", "Shot",
     "File Error: \nDetail: Is a directory"},
    {"the rain's loop that is no sound file", NoMediaIn("sounds/nature/rain_loop.wav"), false, nullptr, nullptr,
     "rain_loop.wav"},
};

std::string FaultText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool NamesFault(const std::string& text, const std::string& fault)
{
    return FaultText(text).find(FaultText(fault)) != std::string::npos;
}

std::string RaisedByMedia(const std::function<void()>& action)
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

// The damaged copy with sound on a stepped output, so that the game reads
// its sounds, and the bundled effect servers released with it.
class cDamagedMediaTree
{
public:
    cDamagedMediaTree() { SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 5)}); }
    ~cDamagedMediaTree() { ResetAudioOutputDevices(); }
    cDamagedMediaTree(const cDamagedMediaTree&) = delete;
    cDamagedMediaTree& operator=(const cDamagedMediaTree&) = delete;

    const cDamagedTree data;
    const cBundledEffects effects{true};
    cTrace trace;
    int32_t now = 0;
};

// The program's switches: played or in the editor form on the demo level,
// the effects' sounds read at the start or at their first play.
std::string FaultProgramInf(bool editorForm, bool preloaded)
{
    return std::string("[Default]\n{\nFmvOn = 0\nEditorMode = ") + (editorForm ? "1" : "0") +
           "\nPreloadSoundEffects = " + (preloaded ? "1" : "0") + "\nLevel = \"" + kFaultLevel + "\"\n}\n";
}

std::unique_ptr<cGame> FaultMediaGame(cDamagedMediaTree& tree, bool editorForm, bool preloaded)
{
    cGame::cServices services = ClockedRecordingServices(tree.trace, tree.now);
    services.settings = SettingsFrom(FaultProgramInf(editorForm, preloaded));
    services.subsystems = std::make_unique<cSubsystems>();
    return std::make_unique<cGame>(std::move(services));
}

// A shot of the server's effect as a weapon fires it: a live server with the
// names the shot reads published, from the level's middle to 20 units on,
// started through the game's entity host.
void FireFaultShot(const char* serverName, const char* effect)
{
    cEffectServer* server = GetEntityHost().CreateLiveEffectServer(serverName);
    ASSERT_NE(server, nullptr) << serverName;
    const tVec3<float> from = {100, 100, GetEntityHost().GetGroundHeight(100, 100) + 1};
    const tVec3<float> to = {120, 100, GetEntityHost().GetGroundHeight(120, 100)};
    auto named = [](const char* name) {
        auto* object = new cNamedObject;
        object->SetName(name);
        return object;
    };
    server->SetParameter("WeaponType", named(serverName));
    server->SetParameter("Owner", named("Nobody"));
    server->SetParameter("SourcePos", new cEffectTransform(from));
    server->SetParameter("TargetPos", new cEffectTransform(to));
    GetEntityHost().StartEffect(*server, effect);
}

struct cMediaPlay
{
    std::vector<std::string> raised; // by the start, the level's load, each shot and each frame
    int liveServersAfterFirstShot = -1;
};

// The game started (and, played, started again after a start that raised,
// as the shell's box lets the player do), the level loaded, two shots fired
// and seconds played.
cMediaPlay PlayTheDamagedMedia(const cEffectMediaFault& c, cDamagedMediaTree& tree, bool editorForm)
{
    cMediaPlay play;
    std::unique_ptr<cGame> game;
    const auto note = [&play](const std::string& raised) {
        if (!raised.empty())
            play.raised.push_back(raised);
    };
    for (int attempt = 0; attempt < 2 && !game; ++attempt)
        note(RaisedByMedia([&] { game = FaultMediaGame(tree, editorForm, c.preloaded); }));
    if (!game)
        return play;
    if (!editorForm)
        note(RaisedByMedia([&] { game->LoadOrSaveLevel(kFaultLevel, cGame::kLoadMode); }));
    if (!game->GetWorld())
        return play;
    game->StartGame();
    for (int shot = 0; c.server && shot < 2; ++shot)
    {
        const int live = cEffectServerCollection::Instance().GetLiveServerCount();
        note(RaisedByMedia([&] { FireFaultShot(c.server, c.effect); }));
        if (shot == 0)
            play.liveServersAfterFirstShot = cEffectServerCollection::Instance().GetLiveServerCount() - live;
    }
    for (int frame = 0; frame < kFaultFrames; ++frame)
    {
        tree.now += kFaultFrameMs;
        note(RaisedByMedia([&] { game->Update(); }));
    }
    return play;
}
} // namespace

TEST(EffectMediaFaultsGame, PlayedTheFirstMeetingRaisesTheFilesErrorAndTheGameGoesOnWithoutIt)
{
    for (const cEffectMediaFault& c : kEffectMediaFaults)
    {
        SCOPED_TRACE(c.what);
        cDamagedMediaTree tree;
        ASSERT_TRUE(c.damage(tree.data));
        const cMediaPlay play = PlayTheDamagedMedia(c, tree, false);
        ASSERT_EQ(play.raised.size(), 1u) << testing::PrintToString(play.raised);
        EXPECT_TRUE(NamesFault(play.raised[0], c.fault)) << play.raised[0];
        if (c.server && !c.preloaded)
            EXPECT_EQ(play.liveServersAfterFirstShot, 0) << "the shot that failed let go of its server";
        EXPECT_TRUE(tree.data.boxes.empty()) << testing::PrintToString(tree.data.boxes);
    }
}

TEST(EffectMediaFaultsGame, InTheEditorFormTheDesignerIsToldOnceAndTheGameGoesOnWithoutIt)
{
    for (const cEffectMediaFault& c : kEffectMediaFaults)
    {
        SCOPED_TRACE(c.what);
        cDamagedMediaTree tree;
        ASSERT_TRUE(c.damage(tree.data));
        const cMediaPlay play = PlayTheDamagedMedia(c, tree, true);
        EXPECT_TRUE(play.raised.empty()) << testing::PrintToString(play.raised);
        ASSERT_EQ(tree.data.boxes.size(), 1u) << testing::PrintToString(tree.data.boxes);
        EXPECT_EQ(tree.data.boxes[0].rfind("Vantrel: ", 0), 0u) << tree.data.boxes[0];
        EXPECT_TRUE(NamesFault(tree.data.boxes[0], c.fault)) << tree.data.boxes[0];
    }
}

// A game on one copy of the tree fires a rocket and reads its model; a game
// on another copy that lacks the file meets the absence at its first
// rocket, not the model of the earlier tree.
TEST(EffectMediaFaultsGame, AModelAnEarlierGameReadFromAnotherTreeDoesNotStandInForAMissingFile)
{
    {
        const cEffectMediaFault intact = {"an intact rocket", [](const cDamagedTree&) { return true; }, false,
                                          "RocketLauncher", "Shot", ""};
        cDamagedMediaTree tree;
        EXPECT_TRUE(PlayTheDamagedMedia(intact, tree, false).raised.empty());
        EXPECT_NE(cBMODLoader().FindModel("MODELS\\EFFECTS\\ROCKET.BMOD"), nullptr) << "the rocket's model was read";
    }
    cDamagedMediaTree tree;
    ASSERT_TRUE(kMissingRocket.damage(tree.data));
    const cMediaPlay play = PlayTheDamagedMedia(kMissingRocket, tree, false);
    ASSERT_EQ(play.raised.size(), 1u) << testing::PrintToString(play.raised);
    EXPECT_TRUE(NamesFault(play.raised[0], kMissingRocket.fault)) << play.raised[0];
}

// The demo's thunder taken out: the sound system's box names it, in either
// form, and the level loads and plays.
TEST(EffectMediaFaultsGame, AThunderThatIsNotThereIsTheSoundSystemsReportAndTheLevelPlays)
{
    const cEffectMediaFault thunder = {"the thunder", RemovedFile("sounds/nature/thunder_1.wav"), false, nullptr,
                                       nullptr, "thunder_1.wav"};
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        cDamagedMediaTree tree;
        ASSERT_TRUE(thunder.damage(tree.data));
        const cMediaPlay play = PlayTheDamagedMedia(thunder, tree, editorForm);
        EXPECT_TRUE(play.raised.empty()) << testing::PrintToString(play.raised);
        ASSERT_FALSE(tree.data.boxes.empty());
        for (const std::string& box : tree.data.boxes)
            EXPECT_TRUE(box == "Sound System Error: Can't load soundfile sounds/nature/thunder_1.wav\n" ||
                        box == "Choose an option: Press YES to debug, NO to quit")
                << box;
    }
}

// A rocket whose chain name is left empty: it arrives, and the effect it
// starts there is asked of its server by that empty name, whose miss is
// posted to the message log as an effect data error. The game plays on in
// either form, without a box.
TEST(EffectMediaFaultsGame, ARocketWhoseChainNameIsLeftEmptySaysSoOnArrivalAndTheGamePlaysOn)
{
    const cEffectMediaFault chainless = {"a rocket whose chain name is left empty",
                                         EmptiedInEffects("ChainEffectName = Hit", "ChainEffectName"), false,
                                         "RocketLauncher", "Shot", ""};
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        cDamagedMediaTree tree;
        ASSERT_TRUE(chainless.damage(tree.data));
        const cMessageRecorder messages;
        const cMediaPlay play = PlayTheDamagedMedia(chainless, tree, editorForm);
        EXPECT_TRUE(play.raised.empty()) << testing::PrintToString(play.raised);
        EXPECT_TRUE(tree.data.boxes.empty()) << testing::PrintToString(tree.data.boxes);
        const std::vector<std::string> posted = messages.LinesOf(kMessageScriptError);
        EXPECT_EQ(std::count(posted.begin(), posted.end(), " not found in EffectServer:RocketLauncher"), 2)
            << "once for each shot";
    }
}
