// The bundled effect media, each file in turn missing or unreadable in a
// copy of the bundled tree, read by the real game on that copy: the effect,
// mark, particle system or sound that reads the file starts in the running
// demo level, twice. The game reports the file where its rule puts such a
// report (the texture cache's error box, a data warning of the message log,
// the sound system's box; a particle sprite that is not there leaves its
// particles untextured quietly), plays on for seconds without the picture or
// the sound, and ends cleanly. Each case runs in a process of its own, under
// the sanitizers: the mark server, the texture cache and the particle
// definitions keep what they loaded for the program's life.
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/TimerServer.h"
#include "Game/App/CameraController.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/UnitEffectTransform.h"
#include "Game/Entities/EntityHost.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kFrameMs = 40;
// Seconds of play after each start: long enough for a dirt mark's delay, a
// shell's flight and its hit, a sound's end.
constexpr int kFramesAfterStart = 6000 / kFrameMs;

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
};

// The error boxes and the message log's warnings and errors, as one list.
class cReports : public cObject
{
public:
    cReports()
    {
        m_Previous = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned type) {
            lines.push_back(std::string(caption) + ": " + text);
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

private:
    tMessageBoxHandler m_Previous;
};

// The demo level played by the real game on a copy of the bundled tree in
// which one file is damaged.
class cDamagedMediaGame
{
public:
    cDamagedMediaGame(const std::string& file, eDamage damage)
    {
        std::filesystem::copy(VANTREL_DATA_DIR, m_Tree.Root(), std::filesystem::copy_options::recursive);
        const std::filesystem::path damaged = m_Tree.Root() / file;
        std::filesystem::remove(damaged);
        if (damage == eDamage::eUnreadable)
            m_Tree.Write(file, "not what the name says: ten bytes and more");
        m_Game = std::make_unique<cGame>(ClockedRecordingServices(m_Trace, m_Now));
        // The recording subsystems load no effects: the bundled file is read here.
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
        m_Game->LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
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
        {
            m_Now += kFrameMs;
            m_Game->Update();
        }
    }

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

cReader Particles(const char* definition)
{
    return {definition, [=](cDamagedMediaGame& game) { game.StartParticles(definition); }};
}

// The level's vehicles start their engine loops when play starts.
const cReader kTheLevel{"the level", [](cDamagedMediaGame&) {}};

// The texture cache's report of a missing picture, and the effects' of one they cannot read.
std::string NotFound(const std::string& stem) { return "Texture not found: " + stem; }
std::string Unreadable(const std::string& name) { return "Texture '" + name + "' cannot be loaded"; }
std::string ModelUnreadable(const std::string& name) { return "'" + name + "' model cannot be loaded"; }

std::vector<cMediaCase> BundledEffectMedia()
{
    std::vector<cMediaCase> cases = {
        {"models/effects/rocket.bmod", Effect("RocketLauncher", "Shot"), ModelUnreadable("models\\effects\\rocket.bmod"),
         ModelUnreadable("models\\effects\\rocket.bmod")},
        {"models/effects/shell.bmod", Effect("Mortar", "Shot"), ModelUnreadable("models\\effects\\shell.bmod"),
         ModelUnreadable("models\\effects\\shell.bmod")},
        {"textures/effects/scorch.tga", Effect("Vehicle", "Destroyed"), NotFound("textures/effects/scorch."),
         Unreadable("textures\\effects\\scorch.tga")},
        {"textures/particles/track.tga", Effect("Vehicle", "Tracks"), NotFound("textures/particles/track."),
         Unreadable("textures\\particles\\track.tga")},
        {"textures/particles/footmark.tga", Effect("Soldier", "FootMarks"), NotFound("textures/particles/footmark."),
         Unreadable("textures\\particles\\footmark.tga")},
        {"textures/particles/smoke.tga", Effect("Smoke", "Smoke"), "", Unreadable("textures\\particles\\smoke.tga")},
        {"textures/particles/spark.tga", Effect("Vehicle", "Hit"), "", Unreadable("textures\\particles\\spark.tga")},
        {"textures/particles/drop.tga", Effect("Water", "Flow"), "", Unreadable("textures\\particles\\drop.tga")},
        {"textures/particles/dust.tga", Particles("Inf\\Effects\\Particles\\dust_open"), "",
         Unreadable("textures\\particles\\dust.tga")},
        {"sounds/effects/shot.wav", Effect("Rifle", "Shot"), "sounds\\effects\\shot.wav", "sounds\\effects\\shot.wav"},
        {"sounds/effects/launch.wav", Effect("RocketLauncher", "Shot"), "sounds\\effects\\launch.wav",
         "sounds\\effects\\launch.wav"},
        {"sounds/effects/explosion.wav", Effect("Vehicle", "Destroyed"), "sounds\\effects\\explosion.wav",
         "sounds\\effects\\explosion.wav"},
        {"sounds/effects/impact.wav", Effect("Vehicle", "Hit"), "sounds\\effects\\impact.wav",
         "sounds\\effects\\impact.wav"},
        {"sounds/effects/splash.wav", Effect("Water", "Flow"), "sounds\\effects\\splash.wav",
         "sounds\\effects\\splash.wav"},
        {"sounds/vehicles/tank_engine.wav", kTheLevel, "sounds/vehicles/tank_engine.wav",
         "sounds/vehicles/tank_engine.wav"},
        {"sounds/vehicles/rotor.wav", kTheLevel, "sounds/vehicles/rotor.wav", "sounds/vehicles/rotor.wav"},
    };
    for (int frame = 0; frame < 8; ++frame)
    {
        const std::string name = "fire" + std::to_string(frame) + ".tga";
        cases.push_back({"textures/particles/fire/" + name, Effect("Building", "Destroyed"), "",
                         Unreadable("textures\\particles\\fire\\" + name)});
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

// One line of the case's verdict on the error stream, which the parent reads.
bool Check(bool holds, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", holds ? "holds" : "FAILS", what.c_str());
    return holds;
}

// The case in this process, ending it: exit code 0 when every check holds.
void PlayWithTheFileDamaged(const cDamagedFile& c)
{
    const cReports reports;
    bool holds = true;
    {
        cDamagedMediaGame game(c.media.file, c.damage);
        const int32_t started = GameLogicTimerServer.GetCurrentDue();
        int systems = 0;
        for (int time = 0; time < 2; ++time)
        {
            c.media.reader.start(game);
            systems = std::max(systems, cParticleSystemCollection::Instance().GetSystemCount());
            game.Play(kFramesAfterStart);
        }
        const std::string& report = c.damage == eDamage::eMissing ? c.media.missingReport : c.media.unreadableReport;
        if (report.empty())
        {
            holds &= Check(systems > 0, "its particles were made all the same, untextured");
            const std::string name = std::filesystem::path(c.media.file).stem().string() + ".";
            holds &= Check(!reports.Mention(name), "quietly, as a sprite that is not there is left out");
        }
        else
            holds &= Check(reports.Mention(report), "reported as \"" + report + "\"");
        holds &= Check(game.Game().GetWorld() && game.Game().GetState() == cGame::ePlay, "the level still plays");
        holds &= Check(GameLogicTimerServer.GetCurrentDue() - started >= 2 * (kFramesAfterStart - 1) * kFrameMs,
                       "its clock ran on");
    }
    for (const std::string& line : reports.lines)
        std::fprintf(stderr, "report: %s\n", line.c_str());
    std::fprintf(stderr, "%s\n", holds ? "played on" : "did not play on");
    std::fflush(stderr);
    std::_Exit(holds ? 0 : 1);
}

class DamagedMediaGameTest : public testing::TestWithParam<cDamagedFile>
{
};
} // namespace

TEST_P(DamagedMediaGameTest, TheReaderReportsTheFileAndTheGamePlaysOnWithoutIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing of the file loaded yet
    EXPECT_EXIT(PlayWithTheFileDamaged(GetParam()), testing::ExitedWithCode(0), "played on");
}

INSTANTIATE_TEST_SUITE_P(BundledEffectMedia, DamagedMediaGameTest, testing::ValuesIn(DamagedFiles()), CaseName);
