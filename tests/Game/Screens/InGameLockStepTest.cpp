// The in-game screens in a network game: the player's clicks and keys on
// the real screens of one peer reach the simulation only as commands on the
// wire. The peer hosts a game on the in-memory network; the other player is
// a test peer whose world double records every order it runs, stamped with
// its game-logic time.
//
// The same scripted input played twice gives the same commands, run at the
// same turns on the other peer, and the same fingerprint of this peer's
// world (synchronised streams 1-19 and every simulated entity). The same
// commands submitted at the same moments with the screens down give that
// fingerprint too: selecting, hovering, picking, markers, tool tips and the
// box draw nothing from the synchronised streams and change no entity.
//
// The chat screen of the bundled GUI file, opened in that game, sends the
// line typed into it to the other peer. While the other peer is silent the
// screen shows the waiting notice, from 7 seconds on, until it speaks again.
//
// Joined to the test peer's game instead, with the bundled quit question
// and message box, the player asks to quit as the host quits: the lost
// connection's notice waits for the answer instead of covering the question.
//
// When both sides' last squads fall within the same second of game time,
// the side check decides the game twice, for side 1 first and side 2 last:
// the last decision stands and the mission ends once, so the side-2
// player (hosting) reads the win on his results screen and the side-1
// player (joined) the loss, each hearing the result's music once.
#include "Common/Network/ByteCursor.h"
#include "Common/Network/Commands.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismText.h"
#include "Common/Prism/PressedKeys.h"
#include "Common/System/Random.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/Screens/MissionFinished.h"
#include "Game/Screens/MultiplayerService.h"

#include "OwnGameService.h"
#include "InGameFixture.h"
#include "TestSupport/FakeSessionNetwork.h"
#include "TestSupport/FixedTextFont.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include "Common/System/Text.h"
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kTicks = 600;
constexpr int32_t kTickMs = 25;
constexpr uint32_t kTransportTickMs = 50;
constexpr uint32_t kSeed = 7;

// A copy of a command with a reference of its own.
cCommand* CopyOf(const cCommand& command)
{
    auto* copy = static_cast<cCommand*>(Network::CreateMessageOfType(command.GetType()));
    copy->CopyFrom(command);
    return copy;
}

std::string WireBytes(const cCommand& command)
{
    std::vector<uint8_t> bytes;
    Network::cWriteCursor cursor(bytes);
    command.WriteType(cursor);
    command.Write(cursor);
    std::string text;
    for (uint8_t byte : bytes)
        text += "0123456789abcdef"[byte >> 4], text += "0123456789abcdef"[byte & 15];
    return text;
}

// What a run leaves to compare.
struct cRunResult
{
    std::vector<std::string> given;     // "tick: bytes" of each command the player gave
    std::vector<std::string> ranThere;  // the other peer's orders with their game-logic times
    std::vector<uint8_t> fingerprint;   // this peer's world at the last tick
    uint64_t otherHash = 0;
    size_t ordersHere = 0;              // tasks of this peer's squads at the end
};

// Flat ground at height 0 under every pick ray that comes down.
class cFlatGround : public cStandInHeightServer
{
public:
    bool PickLine(const line3& ray, tVec3<float>& point) const override
    {
        if (ray.direction.z >= 0)
            return false;
        point = ray.PointAtZ(0);
        return true;
    }
};

class cFlatGroundServices : public cInGameWorldServices
{
public:
    std::unique_ptr<cWorldHeightServer> CreateHeightServer() override { return std::make_unique<cFlatGround>(); }
};

class InGameLockStepTest : public cInGameWorldFixture
{
protected:
    std::unique_ptr<cWorldServiceFactory> MakeWorldServices() override
    {
        auto made = std::make_unique<cFlatGroundServices>();
        services = made.get();
        return made;
    }
    void TearDown() override
    {
        EndSession();
        cInGameWorldFixture::TearDown();
    }

    // A fresh game with two own squads and an enemy one; this peer hosts
    // and the test peer joins (or the other way round), and play starts on both.
    void StartSession(bool hosting = true)
    {
        for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        {
            ResetOnOwnTime(*server);
            server->Update();
        }
        ClearPressedKeys();
        ResetInputState();
        s_Cursor = {0, 0};
        squadCount = 0;
        cEntity::ResetIdentifiers();
        PlayNewWorld();
        own = {&AddSquad("Alpha", kOwn, 0, kSkill), &AddSquad("Bravo", kOwn, 1, kSkill)};
        AddSquad("Enemy", kEnemy, 0, kSkill).SetPos({55, 75, 0});
        // In sight of the camera, apart enough for a box around one.
        own[0]->SetPos({45, 55, 0});
        own[1]->SetPos({65, 55, 0});
        for (cSquad* squad : own)
            squad->SetCommandManager(new cSquadCommandManager(squad));

        network = std::make_unique<cFakeSessionNetwork>();
        const cTestPeer::tTransports transports{network->ServerFactory(), network->ClientFactory()};
        other = std::make_unique<cTestPeer>(m_Tree.Root() / "desync-other.log", transports);
        // The other peer's world holds this world's squads under their identifiers.
        other->world.entities.clear();
        const cSquadCollection& squads = World().GetEntities().GetSquads();
        for (int i = 0; i < squads.GetCount(); ++i)
            if (const auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                other->world.entities.push_back({int32_t(squad->GetID()), squad->GetOwner(), 0, true});

        service = MakeOwnGameService(
            transports, [this] { return now; }, executor, syncState, m_Tree.Root() / "desync-own.log", kSeed,
            [this] { game->SetMultiplayer(true); });

        cMPApi& host = hosting ? *service : *other->api;
        cMPApi& guest = hosting ? *other->api : *service;
        ASSERT_TRUE(host.Host(false, 2));
        Describe(host, "Host", true);
        guest.Join(cMPApi::kLoopback, 1000, 3);
        RunUntil([&] { return guest.IsConnected(); });
        Describe(guest, "Guest", false);
        RunUntil([&] {
            cVantrelClientInfo info;
            return service->GetClientInfoById(0, info) && service->GetClientInfoById(1, info);
        });
        host.StartSession();
        RunUntil([&] { return service->IsInGame() && other->api->IsInGame(); });
        ticks = 0;
    }

    void EndSession()
    {
        CommandSubmit::SetHook(nullptr);
        MultiplayerScreens::InstallService(nullptr);
        if (game)
            game->SetMultiplayer(false);
        service.reset();
        other.reset();
        network.reset();
    }

    static void Describe(cMPApi& api, const char* name, bool host)
    {
        cVantrelClientInfo info;
        info.SetName(name);
        info.HasSetup = host ? 1 : 0;
        info.Side = 0;
        api.SetLocalClientInfo(info);
    }

    // One frame of both peers: every clock moves on a tick, the network
    // carries what was sent, and the GUI renders and updates. A silent
    // other peer neither reads nor sends.
    void Tick(bool otherSpeaks = true)
    {
        Wait(kTickMs, kTickMs);
        clock.Advance(uint32_t(kTickMs));
        if (otherSpeaks)
            other->Step(kTickMs);
        for (sinceTransport += kTickMs; sinceTransport >= kTransportTickMs; sinceTransport -= kTransportTickMs)
            network->TickAll();
        network->DeliverAll();
        Frame();
        ++ticks;
    }
    template <class Condition>
    void RunUntil(Condition condition)
    {
        for (int i = 0; i < 2000 && !condition(); ++i)
            Tick();
        ASSERT_TRUE(condition());
    }

    // The player's input, tick by tick: squad keys, a box, right clicks on
    // the ground (a quick second one makes the squad run), with the cursor
    // wandering over the view between them.
    void PlayerInput(int tick)
    {
        const tVec2 bravo = OnScreen(*own[1]);
        struct cStep
        {
            int tick;
            std::function<void()> act;
        };
        const std::vector<cStep> script = {
            {10, [] { s_Cursor = {400, 300}; }},
            {40, [] { KeyDown('1'); }},
            {41, [] { KeyUp('1'); }},
            {80, [] { KeyDown(VK_RBUTTON); }},
            {81, [] { KeyUp(VK_RBUTTON); }},
            {120, [=] { s_Cursor = {bravo.x - 30, bravo.y - 20}; }},
            {125, [] { KeyDown(VK_LBUTTON); }},
            {126, [=] { s_Cursor = {bravo.x + 30, bravo.y + 20}; }},
            {140, [] { KeyUp(VK_LBUTTON); }},
            {160, [] { s_Cursor = {250, 350}; }},
            {200, [] { KeyDown(VK_RBUTTON); }},
            {201, [] { KeyUp(VK_RBUTTON); }},
            {210, [] { KeyDown(VK_RBUTTON); }},
            {211, [] { KeyUp(VK_RBUTTON); }},
            {300, [] { KeyDown(VK_SHIFT); }},
            {301, [] { KeyDown('1'); }},
            {302, [] { KeyUp('1'); }},
            {303, [] { KeyUp(VK_SHIFT); }},
            {330, [] { s_Cursor = {600, 200}; }},
            {380, [] { KeyDown(VK_RBUTTON); }},
            {381, [] { KeyUp(VK_RBUTTON); }},
            {450, [] { s_Cursor = {100, 500}; }},
            {520, [] { s_Cursor = {700, 550}; }},
        };
        for (const cStep& step : script)
            if (step.tick == tick)
                step.act();
    }

    // 600 ticks of the script through the screens, the commands passing to
    // the network as the game's own submission does.
    cRunResult PlayThroughTheScreens()
    {
        StartSession();
        CommandSubmit::SetHook([this](const cCommand& command) {
            given.push_back({ticks, cMessageKeeper(CopyOf(command))});
            service->SubmitCommand(CopyOf(command));
        });
        while (ticks < kTicks)
        {
            PlayerInput(ticks);
            Tick();
        }
        return Finish();
    }

    // The commands of an earlier run, each submitted at its tick, with no
    // screen shown and no input.
    cRunResult SubmitDirectly(const std::vector<std::pair<int, const cCommand*>>& commands)
    {
        StartSession();
        Screen("InGameScreen").Deactivate();
        Screen("GameViewport").Deactivate();
        while (ticks < kTicks)
        {
            for (const auto& [tick, command] : commands)
                if (tick == ticks)
                    CommandSubmit::Submit(CopyOf(*command));
            Tick();
        }
        return Finish();
    }

    cRunResult Finish()
    {
        cRunResult result;
        for (const auto& [tick, command] : given)
            result.given.push_back(std::to_string(tick) + ": " + WireBytes(command.Get()));
        result.ranThere = other->world.trace;
        result.fingerprint = cSyncChecker(*service, m_Tree.Root() / "desync-check.log").TakeSnapshot().Bytes();
        result.otherHash = other->world.StateHash();
        for (cSquad* squad : own)
            result.ordersHere += size_t(squad->GetCommandManager()->GetTaskCount());
        EndSession();
        return result;
    }

    // Keeps a command's reference for a later run.
    class cMessageKeeper
    {
    public:
        explicit cMessageKeeper(cCommand* command) : m_Ref(command) {}
        const cCommand& Get() const { return static_cast<const cCommand&>(*m_Ref.Get()); }

    private:
        Network::cMessageRef m_Ref;
    };

    static constexpr const char* kSkill = "MOVE|STOP|MOVEMENT_STYLE_RUN";

    std::unique_ptr<cFakeSessionNetwork> network;
    std::unique_ptr<cTestPeer> other;
    std::unique_ptr<cMPApi> service;
    cWorldCommandExecutor executor;
    cWorldSyncState syncState;
    cManualClock clock;
    std::vector<cSquad*> own;
    std::vector<std::pair<int, cMessageKeeper>> given;
    int ticks = 0;
    uint32_t sinceTransport = 0;
};
// The section of a screen in a GUI file's text, through its closing brace.
std::string ScreenSection(const std::string& text, const std::string& screen)
{
    const size_t start = text.find("[" + screen + "]");
    if (start == std::string::npos)
        return {};
    int depth = 0;
    for (size_t i = text.find('{', start); i < text.size(); ++i)
    {
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
        if (depth == 0)
            return text.substr(start, i + 1 - start);
    }
    return {};
}

std::string BundledScreenSection(const std::string& screen)
{
    std::ifstream in(VANTREL_DATA_FOLDER "/inf/prism/prism.inf", std::ios::binary);
    return ScreenSection({std::istreambuf_iterator<char>(in), {}}, screen);
}

// The test file's section of the screen replaced by the bundled one.
std::string WithBundledScreen(std::string text, const std::string& screen)
{
    const std::string own = ScreenSection(text, screen);
    return text.replace(text.find(own), own.size(), BundledScreenSection(screen));
}

// The same game with the bundled chat screen in place of the test file's empty one.
class InGameChatSessionTest : public InGameLockStepTest
{
protected:
    std::string GuiFile() const override
    {
        return WithBundledScreen(InGameLockStepTest::GuiFile(), "InGameChat");
    }

    // Each character's key goes down and up with its character message, one frame each.
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            const int key = c == ' ' ? int(VK_SPACE) : std::toupper(static_cast<unsigned char>(c));
            KeyDown(key);
            SetTypedCharacter(c);
            KeyUp(key);
            Frame();
        }
    }
};

// This peer joins the test peer's game, with the bundled quit question and
// message box, which lie at one place, the box above the question.
class InGameQuitSessionTest : public InGameLockStepTest
{
protected:
    std::string GuiFile() const override
    {
        return WithBundledScreen(WithBundledScreen(InGameLockStepTest::GuiFile(), "AreYouSure"), "MessageBox");
    }

    // This peer joins and plays with the in-game screen shown once the game
    // is a network game, as the lobby starts a level: the screen watches
    // the connection from then on.
    void JoinAndPlay()
    {
        StartSession(false);
        RunUntil([&] { return game->GetMultiplayer(); });
        Screen("InGameScreen").Deactivate();
        Screen("InGameScreen").Activate();
    }

    // The host quits, and this peer plays on until the server's silence tells it so.
    void HostQuits()
    {
        other->api->Shutdown();
        RunUntil([&] { return service->IsServerLost(); });
    }
};
} // namespace

TEST_F(InGameChatSessionTest, ALineTypedIntoTheOpenedChatShowsOnTheOtherPeer)
{
    StartSession();
    // The start reaches the game from the service's events a frame after the session.
    RunUntil([&] { return game->GetMultiplayer(); });
    View().OpenChat();
    ASSERT_TRUE(Active("InGameChat"));
    auto* field = dynamic_cast<cPrismEditField*>(Screen("InGameChat").FindControl("ChatField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(cPrism::Instance()->GetFocus(), field) << "the opened chat takes the keys";

    Type("go left");
    EXPECT_EQ(std::string(field->GetText().GetString()), "go left");
    Tap(VK_RETURN);
    RunUntil([&] { return !other->world.chat.empty(); });
    EXPECT_EQ(other->world.chat, std::vector<std::string>{"<Host> go left"});
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(cPrism::Instance()->GetFocus(), nullptr);
    EXPECT_TRUE(Active("InGameChat")) << "the hot key closes it, not the line";
}

TEST_F(InGameLockStepTest, ScriptedInputGivesTheSameCommandsTurnsAndWorldAsTheCommandsAlone)
{
    const cRunResult first = PlayThroughTheScreens();
    ASSERT_FALSE(HasFailure());
    EXPECT_GE(first.given.size(), 4u) << "moves of both squads, a run and a move of both";
    EXPECT_EQ(first.ranThere.size(), first.given.size()) << "every command ran on the other peer";
    EXPECT_GT(first.ordersHere, 0u) << "the commands ran here too";

    std::vector<std::pair<int, cMessageKeeper>> kept;
    kept.swap(given);
    const cRunResult second = PlayThroughTheScreens();
    EXPECT_EQ(second.given, first.given) << "the same commands at the same ticks";
    EXPECT_EQ(second.ranThere, first.ranThere) << "run at the same game-logic times";
    EXPECT_EQ(second.fingerprint, first.fingerprint);
    EXPECT_EQ(second.otherHash, first.otherHash);

    std::vector<std::pair<int, const cCommand*>> commands;
    for (const auto& [tick, command] : kept)
        commands.push_back({tick, &command.Get()});
    given.clear();
    const cRunResult direct = SubmitDirectly(commands);
    EXPECT_EQ(direct.ranThere, first.ranThere);
    EXPECT_EQ(direct.fingerprint, first.fingerprint) << "the screens changed nothing but through commands";
    EXPECT_EQ(direct.otherHash, first.otherHash);
    EXPECT_EQ(direct.ordersHere, first.ordersHere);
}

namespace
{
// A font that keeps the glyphs it is asked to draw.
class cKeptGlyphsFont : public cFixedTextFont
{
public:
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int) override { drawn.insert(drawn.end(), glyphs, glyphs + count); }
    static inline std::vector<cTextGlyph> drawn;
};

// The game's text drawn in fonts that keep their glyphs.
class cKeptGlyphsText
{
public:
    explicit cKeptGlyphsText(const std::function<void(const std::string&, const std::string&)>& write)
    {
        write("inf/fonts.inf", "sima = sima.fnt\r\n");
        cText::SetFontMaker([](const CString&) -> cTextFont* { return new cKeptGlyphsFont; });
        delete g_Text;
        g_Text = new cText("inf/fonts.inf");
        cKeptGlyphsFont::drawn.clear();
    }
    ~cKeptGlyphsText() { cText::SetFontMaker(nullptr); }
    cKeptGlyphsText(const cKeptGlyphsText&) = delete;
    cKeptGlyphsText& operator=(const cKeptGlyphsText&) = delete;

    // Whether glyphs drawn since the last call show the waiting notice: green, near the top.
    static bool NoticeDrawn()
    {
        constexpr uint32_t kNoticeGreen = 0xFF00FF00;
        const bool shown = std::any_of(cKeptGlyphsFont::drawn.begin(), cKeptGlyphsFont::drawn.end(), [](const cTextGlyph& glyph) {
            return glyph.color == kNoticeGreen && glyph.y >= 30 && glyph.y <= 60;
        });
        cKeptGlyphsFont::drawn.clear();
        return shown;
    }
};
} // namespace

TEST_F(InGameLockStepTest, ASilentPeerShowsTheWaitingNoticeFromSevenSecondsUntilItSpeaksAgain)
{
    StartSession();
    RunUntil([&] { return game->GetMultiplayer(); });
    for (int tick = 0; tick < 40; ++tick)
        Tick();
    ASSERT_FALSE(service->IsPausedForFrame()) << "both peers keep up";

    // The other peer falls silent: this peer soon waits for its turn.
    for (int tick = 0; tick < 200 && !service->IsPausedForFrame(); ++tick)
        Tick(false);
    ASSERT_TRUE(service->IsPausedForFrame());
    const uint32_t silentSince = now;
    const cKeptGlyphsText text([this](const std::string& file, const std::string& content) { WriteFile(file, content); });
    // Each frame's time since the wait began and whether it showed the notice.
    const auto silentFrame = [&] {
        Tick(false);
        return std::pair{now - silentSince, cKeptGlyphsText::NoticeDrawn()};
    };
    constexpr uint32_t kShownAfterMs = 7000;
    uint32_t firstShown = 0;
    while (firstShown == 0 && now - silentSince < kShownAfterMs + 1000)
    {
        const auto [silentMs, shown] = silentFrame();
        if (shown)
            firstShown = silentMs;
    }
    ASSERT_NE(firstShown, 0u) << "shown within 8 s";
    EXPECT_GE(firstShown, kShownAfterMs) << "nothing shown at 6.9 s";
    EXPECT_LE(firstShown, kShownAfterMs + 2 * uint32_t(kTickMs)) << "shown at 7 s";
    for (int tick = 0; tick < 20; ++tick)
        EXPECT_TRUE(silentFrame().second) << "shown while the peer stays silent";

    // It speaks again: the game goes on and the notice goes.
    RunUntil([&] { return !service->IsPausedForFrame(); });
    cKeptGlyphsText::NoticeDrawn();
    Tick();
    EXPECT_FALSE(cKeptGlyphsText::NoticeDrawn()) << "gone once data arrives";
}

// The player asks to quit from the in-game menu about when the host quits:
// the lost connection's notice never covers the question, so the answer
// the player clicks is the one that counts.
TEST_F(InGameQuitSessionTest, TheQuitQuestionAnsweredAsTheHostQuitsLeadsWhereTheAnswerSays)
{
    struct cCase
    {
        const char* name;
        bool hostQuitsFirst; // with the menu open, before the question
        const char* answer;
    };
    const cCase cases[] = {
        {"the host quits before the question, yes", true, "Yes"},
        {"the host quits during the question, yes", false, "Yes"},
        {"the host quits during the question, no", false, "No"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        JoinAndPlay();
        InGame().OpenInGameOptions();
        if (c.hostQuitsFirst)
        {
            HostQuits();
            EXPECT_TRUE(Active("MessageBox")) << "the notice comes under the open menu";
        }
        Click("InGameOptions", "QuitToMainMenuButton");
        ASSERT_TRUE(Active("AreYouSure"));
        if (!c.hostQuitsFirst)
            HostQuits();
        EXPECT_FALSE(Active("MessageBox")) << "the notice waits for the answer";

        Click("AreYouSure", c.answer);
        EXPECT_FALSE(Active("AreYouSure"));
        if (std::string(c.answer) == "Yes")
        {
            RunUntil([&] { return Active("MainMenu"); });
            EXPECT_FALSE(Active("MessageBox"));
            EXPECT_EQ(game->GetWorld(), nullptr);
        }
        else
        {
            EXPECT_TRUE(Active("InGameOptions"));
            EXPECT_TRUE(Active("MessageBox")) << "the connection is still lost";
        }
        EndSession();
    }
}

namespace
{
// More than the side check's period of game time: a check has seen both sides stand.
constexpr int kSidesStandTicks = 2000 / kTickMs;
// Far more than any hit points: the blow kills.
constexpr int kLethalBlow = 1000000;

// The network game's level played on this peer by one side, made once the
// game is a network game as the lobby makes it, with a squad of each side.
class InGameSidesFallTest : public InGameLockStepTest
{
protected:
    // The results screen's texts, and the names of the losses the deaths count.
    void WriteGameData() override
    {
        const char* texts = "Text/English.txt";
        WriteFile(texts, m_Tree.Read(texts) + "[MISSION_FAILED][Mission failed]\n"
                                               "[MISSION_COMPLETED][Mission completed]\n");
        const char* stats = "inf/Gamelogic/missionstats.inf";
        WriteFile(stats, ReadDataFile(stats));
    }

    void PlayTheLevelAs(int side)
    {
        game->SetLocalSide(side);
        cNewWorldCreator creator(65, 65);
        game->SetWorld(creator);
        game->StartGame();
        allied = &MemberOf(AddSquad("Allied", kOwn));
        insurgent = &MemberOf(AddSquad("Insurgents", kEnemy));
        // Only units placed from a prototype take damage.
        for (cUnit* unit : {allied, insurgent})
            unit->SetPrototype(unitKind.get());
        // They fight in sight of each other.
        Sight().seenBy = {kOwn, kEnemy};
    }

    // The results' music the game played, in order.
    std::vector<std::string> ResultMusic() const
    {
        std::vector<std::string> played;
        for (const std::string& call : music->calls)
            for (const char* set : {cMissionFinished::kCompletedMusic, cMissionFinished::kFailedMusic})
                if (call == std::string("music-set:") + set)
                    played.push_back(set);
        return played;
    }

    std::unique_ptr<cUnit> unitKind{static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject())};
    cUnit* allied = nullptr;
    cUnit* insurgent = nullptr;
};
} // namespace

TEST_F(InGameSidesFallTest, BothSidesWipedOutInOneSecondShowSideTwoTheWinAndSideOneTheLossEachOnce)
{
    struct cCase
    {
        const char* name;
        bool hosting;
        int side;
        const char* text;
        const char* music;
    };
    const cCase cases[] = {
        {"the side-2 peer", true, kOwn, "Mission completed", cMissionFinished::kCompletedMusic},
        {"the side-1 peer", false, kEnemy, "Mission failed", cMissionFinished::kFailedMusic},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartSession(c.hosting));
        RunUntil([&] { return game->GetMultiplayer(); });
        PlayTheLevelAs(c.side);
        ASSERT_TRUE(Active("InGameScreen"));
        music->calls.clear();
        for (int tick = 0; tick < kSidesStandTicks; ++tick)
            Tick();
        ASSERT_TRUE(Active("InGameScreen")) << "both sides stand: the game goes on";

        // Each side's last man falls to the other's fire in the same frame.
        insurgent->Damage(allied, 0, 0, kLethalBlow, insurgent->GetPos());
        allied->Damage(insurgent, 0, 0, kLethalBlow, allied->GetPos());
        ASSERT_TRUE(allied->IsDead() && insurgent->IsDead());
        RunUntil([&] { return Active(cMissionFinished::kName); });
        for (int tick = 0; tick < kSidesStandTicks; ++tick)
            Tick();

        EXPECT_FALSE(Active("InGameScreen"));
        EXPECT_EQ(game->GetWorld(), nullptr);
        EXPECT_EQ(Str(dynamic_cast<cPrismText&>(Control(cMissionFinished::kName, "WinLooseText")).GetText()), c.text);
        EXPECT_EQ(ResultMusic(), std::vector<std::string>{c.music}) << "the mission ended once";
        EndSession();
    }
}
