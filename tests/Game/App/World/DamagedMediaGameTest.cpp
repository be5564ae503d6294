// The bundled effect media, each file in turn missing or unreadable in a
// copy of the bundled tree, read by the real game on that copy: the effect,
// mark, particle system or sound that reads the file starts in the running
// demo level, twice. A file that is not there is reported where its rule
// puts such a report (the texture cache's error box, the sound system's box;
// a particle sprite that is not there leaves its particles untextured
// quietly), and the game plays on for seconds without the picture or the
// sound, and ends cleanly. A picture the texture reader refuses, an effect's
// sound that is no sound file and a shot's model that the loader refuses
// are raised at their first meeting (a start or a frame), naming the file,
// the second goes on without a word (EffectMediaFaultsGame holds the editor
// form); a particle picture that the level's water, smoke or dust reads as
// the level loads fails that load, naming the file. A vehicle's
// engine loop that is no sound file is no effect's: the level does not load
// (MissingAudioDataGame holds it).
//
// A tank ordered across the valley without its track picture, in single
// play and on the joining peer of a network game (a test peer hosts on the
// in-memory network, the real game joins and plays in lock step): the
// picture is reported once, the tank lays its marks, drawn as nothing, and
// drives on, and the game plays on in step with its host.
//
// Each case runs in a process of its own, under the sanitizers: the mark
// server, the texture cache and the particle definitions keep what they
// loaded for the program's life.
#include "Common/Network/ClientInfo.h"
#include "Common/Network/Commands.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/Exception.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/UnitEffectTransform.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/OwnGameService.h"
#include "Game/Terrain/HeightServer.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FakeSessionNetwork.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kDamagedFrameMs = 40;
// Seconds of play after each start: long enough for a dirt mark's delay, a
// shell's flight and its hit, a sound's end.
constexpr int kFramesAfterStart = 6000 / kDamagedFrameMs;

enum class eDamage
{
    eMissing,
    eUnreadable,
};

class cDamagedMediaGame;

// What reads a file: an effect of the bundled effect file, a particle
// definition, or the demo level itself (its vehicles' engine loops).
struct cReader
{
    std::string what;
    std::function<void(cDamagedMediaGame&)> start;
};

struct cMediaCase
{
    std::string file;            // under the data tree
    cReader reader;
    std::string missingReport;   // a report names the file so; empty: none is made
    std::string unreadableReport;
    // Which damage the first start raises, its error naming the file as its
    // report does (any letter case).
    bool missingRaised = false;
    bool unreadableRaised = false;
    // An unreadable file that the level's own entities read as it loads
    // fails the load, its error naming the file as the report does.
    bool unreadableFailsTheLoad = false;
};

// The error boxes and the message log's warnings and errors, as one list.
// Each box takes its default answer, as a box nobody is there to answer
// does ("Press YES to debug, NO to quit": Yes, which goes on).
class cReports : public cObject
{
public:
    cReports()
    {
        m_Previous = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned type) {
            lines.push_back(std::string(caption) + ": " + text);
            boxes.push_back(lines.back());
            return DefaultMessageBoxAnswer(type);
        });
        MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &cReports::OnMessage));
    }
    ~cReports() override
    {
        MessageLog.RemoveEvent(kMessagePosted, this);
        SetMessageBoxHandler(m_Previous);
    }
    // Progress lines (loading a level) report nothing.
    void OnMessage(cObject* argument)
    {
        const auto* line = static_cast<const cLogEventArg*>(argument);
        if (line->kind != kMessageInfo)
            lines.push_back(line->text.GetString());
    }

    bool Mention(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;
    std::vector<std::string> boxes; // of those, the boxes'

private:
    tMessageBoxHandler m_Previous;
};

// A level played by the real game on a copy of the bundled tree in which
// one file is damaged.
class cDamagedMediaGame
{
public:
    cDamagedMediaGame(const std::string& file, eDamage damage, const char* level = "levels/demo.level")
    {
        std::filesystem::copy(VANTREL_DATA_DIR, m_Tree.Root(), std::filesystem::copy_options::recursive);
        const std::filesystem::path damaged = m_Tree.Root() / file;
        std::filesystem::remove(damaged);
        if (damage == eDamage::eUnreadable)
            m_Tree.Write(file, "not what the name says: ten bytes and more");
        m_Game = std::make_unique<cGame>(ClockedRecordingServices(m_Trace, m_Now));
        // The recording subsystems load no effects: the bundled file is read here.
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
        m_Game->LoadOrSaveLevel(level, cGame::kLoadMode);
        m_Game->StartGame();
    }
    ~cDamagedMediaGame()
    {
        m_Game.reset();
        cEffectServerCollection::Instance().ReleaseAllLive();
    }
    cDamagedMediaGame(const cDamagedMediaGame&) = delete;
    cDamagedMediaGame& operator=(const cDamagedMediaGame&) = delete;

    cGame& Game() { return *m_Game; }

    // Where the camera looks, on the ground: effects there are in view.
    tVec3<float> InView() const
    {
        const auto* camera = dynamic_cast<const cCameraController*>(m_Game->GetWorld()->GetCameraController());
        const tVec3<float> at = camera ? camera->GetLookAt() : tVec3<float>{100, 100, 0};
        return {at.x, at.y, GetEntityHost().GetGroundHeight(at.x, at.y)};
    }

    // A live server of the bundled template with every name its effects
    // read published in view: a shot's from one point to one 20 units on.
    void StartEffect(const char* server, const char* effect)
    {
        cEffectServer* live = cEffectServerCollection::Instance().CreateLiveServer(server);
        if (!live)
            return;
        const tVec3<float> at = InView();
        const tVec3<float> target = {at.x + 20, at.y, GetEntityHost().GetGroundHeight(at.x + 20, at.y)};
        auto named = [](const char* name) {
            auto* object = new cNamedObject;
            object->SetName(name);
            return object;
        };
        live->SetParameter("WeaponType", named(server));
        live->SetParameter("Owner", named("Nobody"));
        live->SetParameter("Pos", new cEffectTransform(at));
        live->SetParameter("SourcePos", new cEffectTransform(at + tVec3<float>{0, 0, 1}));
        live->SetParameter("TargetPos", new cEffectTransform(target));
        auto* unit = new cUnitEffectTransform;
        unit->SetVec(at);
        unit->SetMarkFadeTime(2);
        live->SetParameter("UnitTransform", unit);
        live->StartEffect(effect);
    }

    // A particle system of the definition, in view, left to play out.
    void StartParticles(const char* definition)
    {
        if (cEffectParticleSystem* system = GetEffectHost().CreateParticleSystem(definition))
        {
            system->SetPosition(InView());
            system->SetDestroyAtEnd(true);
        }
    }

    void Play(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame(kDamagedFrameMs);
    }
    // One frame, `ms` after the last; an error it raises is noted.
    void Frame(int32_t ms)
    {
        m_Now += ms;
        Noting([this] { m_Game->Update(); });
    }
    // The action, an error it raises noted.
    void Noting(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const cException& error)
        {
            raised.push_back(error.GetMessage().GetString());
        }
    }
    int32_t Now() const { return m_Now; }

    std::vector<std::string> raised; // by the starts and frames, in order

private:
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cTrace m_Trace;
    int32_t m_Now = 0;
    std::unique_ptr<cGame> m_Game;
};

cReader Effect(const char* server, const char* effect)
{
    return {std::string(server) + "." + effect, [=](cDamagedMediaGame& game) { game.StartEffect(server, effect); }};
}

cReader ParticleSystem(const char* definition)
{
    return {definition, [=](cDamagedMediaGame& game) { game.StartParticles(definition); }};
}

// The level's vehicles start their engine loops when play starts.
const cReader kTheLevel{"the level", [](cDamagedMediaGame&) {}};

// The texture cache's report of a missing picture.
std::string NotFound(const std::string& stem) { return "Texture not found: " + stem; }

std::vector<cMediaCase> BundledEffectMedia()
{
    std::vector<cMediaCase> cases = {
        {"models/effects/rocket.bmod", Effect("RocketLauncher", "Shot"), "models\\effects\\rocket.bmod",
         "models\\effects\\rocket.bmod", true, true},
        {"models/effects/shell.bmod", Effect("Mortar", "Shot"), "models\\effects\\shell.bmod",
         "models\\effects\\shell.bmod", true, true},
        {"textures/effects/scorch.tga", Effect("Vehicle", "Destroyed"), NotFound("textures/effects/scorch."),
         "textures/effects/scorch.tga", false, true},
        {"textures/particles/track.tga", Effect("Vehicle", "Tracks"), NotFound("textures/particles/track."),
         "textures/particles/track.tga", false, true},
        {"textures/particles/footmark.tga", Effect("Soldier", "FootMarks"), NotFound("textures/particles/footmark."),
         "textures/particles/footmark.tga", false, true},
        {"textures/particles/smoke.tga", Effect("Smoke", "Smoke"), "", "textures/particles/smoke.tga", false, true,
         true},
        {"textures/particles/spark.tga", Effect("Vehicle", "Hit"), "", "textures/particles/spark.tga", false, true},
        {"textures/particles/drop.tga", Effect("Water", "Flow"), "", "textures/particles/drop.tga", false, true, true},
        {"textures/particles/dust.tga", ParticleSystem("Inf\\Effects\\Particles\\dust_open"), "",
         "textures/particles/dust.tga", false, true, true},
        {"sounds/effects/shot.wav", Effect("Rifle", "Shot"), "sounds\\effects\\shot.wav", "sounds\\effects\\shot.wav",
         false, true},
        {"sounds/effects/launch.wav", Effect("RocketLauncher", "Shot"), "sounds\\effects\\launch.wav",
         "sounds\\effects\\launch.wav", false, true},
        {"sounds/effects/explosion.wav", Effect("Vehicle", "Destroyed"), "sounds\\effects\\explosion.wav",
         "sounds\\effects\\explosion.wav", false, true},
        {"sounds/effects/impact.wav", Effect("Vehicle", "Hit"), "sounds\\effects\\impact.wav",
         "sounds\\effects\\impact.wav", false, true},
        {"sounds/effects/splash.wav", Effect("Water", "Flow"), "sounds\\effects\\splash.wav",
         "sounds\\effects\\splash.wav", false, true},
        {"sounds/vehicles/tank_engine.wav", kTheLevel, "sounds/vehicles/tank_engine.wav",
         "sounds/vehicles/tank_engine.wav"},
        {"sounds/vehicles/rotor.wav", kTheLevel, "sounds/vehicles/rotor.wav", "sounds/vehicles/rotor.wav"},
    };
    for (int frame = 0; frame < 8; ++frame)
    {
        const std::string name = "fire" + std::to_string(frame) + ".tga";
        cases.push_back({"textures/particles/fire/" + name, Effect("Building", "Destroyed"), "",
                         "textures/particles/fire/" + name, false, true});
    }
    return cases;
}

struct cDamagedFile
{
    cMediaCase media;
    eDamage damage;
};

void PrintTo(const cDamagedFile& file, std::ostream* out)
{
    *out << (file.damage == eDamage::eMissing ? "missing " : "unreadable ") << file.media.file << " read by "
         << file.media.reader.what;
}

std::vector<cDamagedFile> DamagedFiles()
{
    std::vector<cDamagedFile> files;
    for (const cMediaCase& media : BundledEffectMedia())
        for (eDamage damage : {eDamage::eMissing, eDamage::eUnreadable})
            if (damage == eDamage::eMissing || media.reader.what != kTheLevel.what)
                files.push_back({media, damage});
    return files;
}

std::string CaseName(const testing::TestParamInfo<cDamagedFile>& info)
{
    std::string name = info.param.damage == eDamage::eMissing ? "Missing_" : "Unreadable_";
    for (char c : info.param.media.file)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::string DamagedLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// One line of the case's verdict on the error stream, which the parent reads.
bool Verdict(bool holds, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", holds ? "holds" : "FAILS", what.c_str());
    return holds;
}

// The level's load with a file it reads damaged: it fails, naming the file.
bool TheLoadFailsNamingIt(const cDamagedFile& c)
{
    try
    {
        cDamagedMediaGame game(c.media.file, c.damage);
    }
    catch (const cException& error)
    {
        const std::string raised = error.GetMessage().GetString();
        std::fprintf(stderr, "raised: %s\n", raised.c_str());
        return Verdict(DamagedLower(raised).find(DamagedLower(c.media.unreadableReport)) != std::string::npos,
                       "the level's load raised the error of \"" + c.media.unreadableReport + "\"");
    }
    return Verdict(false, "the level's load raised an error");
}

// The case in this process, ending it: exit code 0 when every check holds.
void PlayWithTheFileDamaged(const cDamagedFile& c)
{
    const cReports reports;
    bool holds = true;
    if (c.damage == eDamage::eUnreadable && c.media.unreadableFailsTheLoad)
        holds = TheLoadFailsNamingIt(c);
    else
    {
        cDamagedMediaGame game(c.media.file, c.damage);
        const int32_t started = GameLogicTimerServer.GetCurrentDue();
        int systems = 0;
        for (int time = 0; time < 2; ++time)
        {
            game.Noting([&] { c.media.reader.start(game); });
            systems = std::max(systems, cParticleSystemCollection::Instance().GetSystemCount());
            game.Play(kFramesAfterStart);
        }
        const std::string& report = c.damage == eDamage::eMissing ? c.media.missingReport : c.media.unreadableReport;
        const bool raises = c.damage == eDamage::eMissing ? c.media.missingRaised : c.media.unreadableRaised;
        const std::vector<std::string>& raised = game.raised;
        for (const std::string& error : raised)
            std::fprintf(stderr, "raised: %s\n", error.c_str());
        if (raises)
        {
            const bool named =
                raised.size() == 1 && DamagedLower(raised[0]).find(DamagedLower(report)) != std::string::npos;
            holds &= Verdict(named, "the first meeting raised the error of \"" + report + "\", the second none");
        }
        else
        {
            holds &= Verdict(raised.empty(), "nothing raised an error");
            if (report.empty())
            {
                holds &= Verdict(systems > 0, "its particles were made all the same, untextured");
                const std::string name = std::filesystem::path(c.media.file).stem().string() + ".";
                holds &= Verdict(!reports.Mention(name), "quietly, as a sprite that is not there is left out");
            }
            else
                holds &= Verdict(reports.Mention(report), "reported as \"" + report + "\"");
        }
        holds &= Verdict(game.Game().GetWorld() && game.Game().GetState() == cGame::ePlay, "the level still plays");
        holds &= Verdict(GameLogicTimerServer.GetCurrentDue() - started >= 2 * (kFramesAfterStart - 1) * kDamagedFrameMs,
                       "its clock ran on");
    }
    for (const std::string& line : reports.lines)
        std::fprintf(stderr, "report: %s\n", line.c_str());
    std::fprintf(stderr, "%s\n", holds ? "every check holds" : "a check fails");
    std::fflush(stderr);
    std::_Exit(holds ? 0 : 1);
}

class DamagedMediaGameTest : public testing::TestWithParam<cDamagedFile>
{
};

// ------------------------------------------------------------------ a tank without its track picture

constexpr const char* kTrack = "textures/particles/track.tga";
constexpr const char* kTank = "AlliedTankCrew1";
constexpr int kTankSide = 2; // the tank's side, the joining player's
constexpr int kTankMoveOrder = 1;
constexpr float kSentWest = 25.0f;
constexpr int32_t kTickMs = 25;
constexpr int32_t kTransportTickMs = 50;

// The real game joined to a game a test peer hosts on the in-memory network,
// as a second player joins from the lobby: the host plays the insurgents,
// the joining player the allies, and their orders run in lock step.
class cJoinedSession
{
public:
    explicit cJoinedSession(cDamagedMediaGame& game) : m_Game(game)
    {
        const cTestPeer::tTransports transports{m_Network.ServerFactory(), m_Network.ClientFactory()};
        host = std::make_unique<cTestPeer>(m_Log.Root() / "desync-host.log", transports);
        // The host's world holds this world's squads under their identifiers and sides.
        host->world.entities.clear();
        const cSquadCollection& squads = game.Game().GetWorld()->GetEntities().GetSquads();
        for (int i = 0; i < squads.GetCount(); ++i)
            if (const auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                host->world.entities.push_back({int32_t(squad->GetID()), squad->GetOwner(), 0, true});

        service = MakeOwnGameService(
            transports, [&game] { return uint32_t(game.Now()); }, m_Executor, m_SyncState,
            m_Log.Root() / "desync-own.log", cTestPeer::kSeed, [&game] { game.Game().SetMultiplayer(true); });
        service->SetCallback(cMPApi::eTurnExecuted, [this](const cMPApi::cCallbackArgument&, int) { ++turns; });

        host->api->Host(false, 2);
        host->Describe("Host", true, kInsurgentLobbySide);
        service->Join(cMPApi::kLoopback, 1000, 3);
        RunUntil([&] { return service->IsConnected(); });
        cVantrelClientInfo info;
        info.SetName("Guest");
        service->SetLocalClientInfo(info);
        RunUntil([&] {
            cVantrelClientInfo known;
            return host->api->GetClientInfoById(0, known) && host->api->GetClientInfoById(1, known);
        });
        host->api->StartSession();
        RunUntil([&] { return service->IsInGame() && host->api->IsInGame() && game.Game().GetMultiplayer(); });
    }
    ~cJoinedSession()
    {
        MultiplayerScreens::InstallService(nullptr);
        m_Game.Game().SetMultiplayer(false);
        service.reset();
        host.reset();
    }
    cJoinedSession(const cJoinedSession&) = delete;
    cJoinedSession& operator=(const cJoinedSession&) = delete;

    // One tick of both peers: every clock moves on, the network carries what was sent.
    void Tick()
    {
        host->Step(kTickMs);
        for (m_SinceTransport += kTickMs; m_SinceTransport >= kTransportTickMs; m_SinceTransport -= kTransportTickMs)
            m_Network.TickAll();
        m_Network.DeliverAll();
        m_Game.Frame(kTickMs);
    }
    bool InStep() { return service->IsInGame() && host->api->IsInGame(); }

    std::unique_ptr<cTestPeer> host;
    std::unique_ptr<cMPApi> service;
    int turns = 0;

private:
    static constexpr uint32_t kInsurgentLobbySide = 1;

    template <class Condition>
    void RunUntil(Condition condition)
    {
        for (int i = 0; i < 2000 && !condition(); ++i)
            Tick();
    }

    cDamagedMediaGame& m_Game;
    cTempTree m_Log;
    cFakeSessionNetwork m_Network;
    cWorldCommandExecutor m_Executor;
    cWorldSyncState m_SyncState;
    int32_t m_SinceTransport = 0;
};

// The allied tank of the valley sent west through the game's command path
// (on a network game's joining peer, through its host), twenty seconds
// played; the case ends its process, with exit code 0 when every check holds.
void DriveTheTankWithoutItsTrackPicture(bool joined)
{
    constexpr int kTwentySeconds = 20 * 1000 / kTickMs;
    const cReports reports;
    bool holds = true;
    {
        cDamagedMediaGame game(kTrack, eDamage::eMissing, "levels/valley.level");
        game.Game().SetLocalSide(kTankSide);
        std::unique_ptr<cJoinedSession> session = joined ? std::make_unique<cJoinedSession>(game) : nullptr;
        holds &= Verdict(!joined || session->InStep(), "the joining peer plays in step with its host");
        auto* squad = ObjectCast<cSquad>(game.Game().GetWorld()->GetEntities().Find(kTank));
        const cUnit& tank = *squad->GetMember(0);
        const tVec3<float> start = tank.GetPos();
        const float x = start.x - kSentWest;
        const float z = game.Game().GetWorld()->GetHeightServer()->GetHeight(x, start.y);
        CommandSubmit::Submit(new cPosRotCommand(int32_t(squad->GetID()), kTankMoveOrder, x, start.y, z, 0.0f));
        int marks = 0;
        int turnsAtReport = -1;
        for (int tick = 0; tick < kTwentySeconds; ++tick)
        {
            if (session)
                session->Tick();
            else
                game.Frame(kTickMs);
            marks = std::max(marks, cMarkEffectServer::Instance().GetMarkCount());
            if (session && turnsAtReport < 0 && !reports.boxes.empty())
                turnsAtReport = session->turns;
        }
        const tVec3<float> end = tank.GetPos();
        holds &= Verdict(std::hypot(end.x - start.x, end.y - start.y) > kSentWest / 2, "the tank drove off");
        holds &= Verdict(marks > 0, "it laid its track marks");
        const std::string box = "ERROR: Assertion failed at line 1256\n"
                                "In file \\Projects\\Vantrel\\Source\\Common\\Win32\\GfxApi\n\n"
                                "Texture not found: textures/particles/track.\r\n\nVersion: 1.000";
        holds &= Verdict(reports.boxes == std::vector<std::string>{box}, "the picture reported once, in its box");
        holds &= Verdict(game.Game().GetWorld() && game.Game().GetState() == cGame::ePlay, "the level still plays");
        if (session)
        {
            holds &= Verdict(session->InStep(), "both peers are still in the game");
            holds &= Verdict(!session->host->world.trace.empty(), "the order ran on the host too");
            holds &= Verdict(turnsAtReport >= 0 && session->turns > turnsAtReport + 100,
                           "turns went on after the report");
        }
    }
    for (const std::string& line : reports.lines)
        std::fprintf(stderr, "report: %s\n", line.c_str());
    std::fprintf(stderr, "%s\n", holds ? "played on" : "did not play on");
    std::fflush(stderr);
    std::_Exit(holds ? 0 : 1);
}
} // namespace

TEST_P(DamagedMediaGameTest, TheGameTellsTheFileAsItsRuleSaysAndPlaysOnWhereItMay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing of the file loaded yet
    EXPECT_EXIT(PlayWithTheFileDamaged(GetParam()), testing::ExitedWithCode(0), "every check holds");
}

INSTANTIATE_TEST_SUITE_P(BundledEffectMedia, DamagedMediaGameTest, testing::ValuesIn(DamagedFiles()), CaseName);

TEST(TrackPictureMissingGameTest, ATankSentAcrossTheValleyDrivesAndTheGameGoesOnInSinglePlay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no track picture loaded yet
    EXPECT_EXIT(DriveTheTankWithoutItsTrackPicture(false), testing::ExitedWithCode(0), "played on");
}

TEST(TrackPictureMissingGameTest, ATankSentAcrossTheValleyDrivesAndTheGameGoesOnOnTheJoiningPeerOfANetworkGame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no track picture loaded yet
    EXPECT_EXIT(DriveTheTankWithoutItsTrackPicture(true), testing::ExitedWithCode(0), "played on");
}
