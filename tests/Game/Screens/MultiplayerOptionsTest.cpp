// What the lobby sells of a prototype: a squad with its side, cost, icon and
// names; nothing that is no squad. How a chat line goes into the list. The
// lobby's start of play, handled well after the frame stamped the timer
// servers: the new game's first step counts only the time from the start on;
// a level that cannot be loaded then leaves the game for the menu.
#include "Game/Screens/MultiplayerOptions.h"
#include "OwnGameService.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Common/System/Text.h"
#include "Common/System/Time.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"

#include "Game/Entities/EntityTestHost.h"
#include "TestSupport/FakeSessionNetwork.h"
#include "TestSupport/FixedTextFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
class MultiplayerOptionsTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        StartGame();
    }
};
} // namespace

TEST_F(MultiplayerOptionsTest, ASquadPrototypeIsSoldWithItsSideCostAndIcon)
{
    tEntityOf<cSquad> squad(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    squad->SetName("Rangers");
    squad->SetDisplayedName("Range Riders");
    squad->SetOwner(cLobbySquads::kAlliedPrototypeSide);
    auto* props = dynamic_cast<cSquadProps*>(squad->GetProps());
    ASSERT_NE(props, nullptr);
    props->SetMultiplayerCost(35);
    props->SetMultiIcon("gfx/rangers.tga");

    cLobbySquads::cSquadType type;
    ASSERT_TRUE(cMultiplayerOptions::SquadTypeOf(squad.get(), type));
    EXPECT_EQ(Str(type.squadName), "Rangers");
    EXPECT_EQ(Str(type.displayName), "Range Riders");
    EXPECT_EQ(Str(type.icon), "gfx/rangers.tga");
    EXPECT_EQ(type.price, 35);
    EXPECT_EQ(type.prototypeSide, cLobbySquads::kAlliedPrototypeSide);

    tEntityOf<cEntity> crate(static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject()));
    EXPECT_FALSE(cMultiplayerOptions::SquadTypeOf(crate.get(), type)) << "no squad";
    EXPECT_FALSE(cMultiplayerOptions::SquadTypeOf(nullptr, type)) << "no prototype";
}

TEST_F(MultiplayerOptionsTest, AChatLineWiderThanTheListGoesInAsNameThenTextAndTheListShowsItsEnd)
{
    // The lobby's list with its scroll bar, and text measured in glyphs 9 units wide.
    std::string gui = kScreensGuiFile;
    const std::string list = "[Messages] { type = \"ListBox\" TwoDArea = 320, 350, 460, 160 }";
    ASSERT_NE(gui.find(list), std::string::npos);
    gui.replace(gui.find(list), list.size(),
                "[Messages] { type = \"ListBox\" TwoDArea = 320, 350, 460, 160 ScrollBar = \"MessagesBar\" }\n"
                "[MessagesBar] { type = \"ScrollBar\" TwoDArea = 782, 350, 12, 160 }");
    WriteFile("inf/prism/prism.inf", gui);
    StartGame();
    WriteFile("inf/fonts.inf", "sima = sima.fnt\r\n");
    cText::SetFontMaker([](const CString&) -> cTextFont* { return new cFixedTextFont; });
    delete g_Text;
    g_Text = new cText("inf/fonts.inf");
    auto& messages = dynamic_cast<cPrismListBox&>(Control("MultiplayerOptions", "Messages"));
    ASSERT_NE(messages.GetScrollBar(), nullptr);

    cMultiplayerOptions::AppendChat(messages, "Red", "hello");
    const std::string wide(60, 'w');
    cMultiplayerOptions::AppendChat(messages, "Blue", wide.c_str());
    cText::SetFontMaker(nullptr);
    ASSERT_EQ(messages.GetItemCount(), 3);
    EXPECT_EQ(Str(messages.GetItemText(0)), "<Red> hello");
    EXPECT_EQ(Str(messages.GetItemText(1)), "<Blue>") << "540 units of text do not fit 460";
    EXPECT_EQ(Str(messages.GetItemText(2)), wide);
    ASSERT_LT(messages.GetVisibleLines(), 3) << "the list shows fewer lines than it holds";
    EXPECT_EQ(messages.GetFirstLine(), 3 - messages.GetVisibleLines()) << "the list shows its last line";
}

namespace
{
// A multiplayer level the lobby offers.
constexpr const char* kHillWorld = "[World : cWorld]\n{\nLevelID = \"hill\"\n"
                                   "[ScenarioProps : cScenarioProps]\n{\nIsMultiplayer = 1\nLevelName = \"Hill\"\n}\n}\n";

// The game on the real clock, hosting a game on the in-memory network with
// its lobby: its frames stamp and step the timer servers as the program's do.
class MultiplayerStartTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        WriteLevel("hill");
        WriteFile("levels/hill.world", kHillWorld);
        const std::string parameters = "inf/Gamelogic/GlobalParameters.inf";
        WriteFile(parameters, m_Tree.Read(parameters) + GlobalParameterRow("MULTI_MAX_SQUAD_NUMBER", "4"));
        stepTimer = [this](cTimerServer& server) { Step(server); };
        StartGame("[Default]\n{\nEditorMode = 0\nDebugMode = 1\n}\n");
        Screen("LegalScreen").Deactivate();
        const cTestPeer::tTransports transports{network.ServerFactory(), network.ClientFactory()};
        service = MakeGameService(transports, [this] { return now; }, executor, syncState,
                                  m_Tree.Root() / "desync.log");
        // The servers count from the game clock's reading, as the program's do.
        for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
            server->Reset();
    }
    void TearDown() override
    {
        MultiplayerScreens::InstallService(nullptr);
        if (game)
            game->SetMultiplayer(false);
        cScreensFixture::TearDown();
        service.reset();
    }

    static int32_t GameClock() { return cTime::Instance()->GetMs(); }

    // The game's step of a server. While the lobby's start is awaited, the
    // network's step, which runs it, comes some real time after the frame's
    // stamp, and the game clock's readings around it are kept; the game
    // logic's first step after it is kept too.
    void Step(cTimerServer& server)
    {
        if (&server == &NetworkTimerServer && awaitingStart)
        {
            while (GameClock() - server.GetSourceTime() < kLateMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frameStamp = server.GetSourceTime();
            beforeStart = GameClock();
            server.Update();
            afterStart = GameClock();
            awaitingStart = !game->GetMultiplayer();
            return;
        }
        const bool first = &server == &GameLogicTimerServer && game->GetMultiplayer() && nextStamp < 0;
        if (first)
            nextStamp = server.GetSourceTime();
        server.Update();
        if (first)
            firstClock = server.GetClock();
    }

    // Frames of the game, with the network carrying what was sent, until the
    // condition holds.
    template <class tCondition>
    bool FramesUntil(tCondition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!condition() && std::chrono::steady_clock::now() < end)
        {
            now += 10;
            network.TickAll();
            network.DeliverAll();
            game->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    static constexpr int32_t kLateMs = 50;
    cFakeSessionNetwork network;
    cWorldCommandExecutor executor;
    cWorldSyncState syncState;
    std::unique_ptr<cMPApi> service;
    bool awaitingStart = false;
    int32_t frameStamp = 0;
    int32_t beforeStart = 0;
    int32_t afterStart = 0;
    int32_t nextStamp = -1;
    int32_t firstClock = -1;
};
} // namespace

TEST_F(MultiplayerStartTest, TheNewGamesFirstStepCountsFromTheGameClocksReadingAtTheStartNotFromTheFramesStamp)
{
    Screen("MultiplayerMenu").Activate();
    Control("MultiplayerMenu", "CreateServer").GetEvents().Fire(kGuiButtonReleased, -1);
    ASSERT_TRUE(Active(cMultiplayerOptions::kName));
    cLobbyRules& lobby = Dialog<cMultiplayerOptions>().Rules();
    ASSERT_TRUE(FramesUntil([&] { return lobby.HasLevel(); })) << "the host's lobby shows its level";

    awaitingStart = true;
    Control(cMultiplayerOptions::kName, "StartGame").GetEvents().Fire(kGuiButtonReleased, -1);
    ASSERT_TRUE(FramesUntil([&] { return firstClock >= 0; })) << "play starts and the game logic steps";
    ASSERT_NE(game->GetWorld(), nullptr);
    // The reset read the game clock between these two readings; the step
    // advances by the time since, up to the most a step advances.
    EXPECT_GE(firstClock, std::min(nextStamp - afterStart, kMaxTimerStepMs));
    EXPECT_LE(firstClock, std::min(nextStamp - beforeStart, kMaxTimerStepMs))
        << "not the " << nextStamp - frameStamp << " ms since the frame's stamp";
}

// The host's level cannot be loaded as play starts: the player leaves the
// game and is back in the multiplayer menu before the level's error goes on
// to the frame that started it.
TEST_F(MultiplayerStartTest, ALevelThatCannotBeLoadedLeavesTheGameForTheMenuAndItsErrorGoesOn)
{
    Screen("MultiplayerMenu").Activate();
    Control("MultiplayerMenu", "CreateServer").GetEvents().Fire(kGuiButtonReleased, -1);
    cLobbyRules& lobby = Dialog<cMultiplayerOptions>().Rules();
    ASSERT_TRUE(FramesUntil([&] { return lobby.HasLevel(); })) << "the host's lobby shows its level";
    ASSERT_TRUE(std::filesystem::remove(m_Tree.Root() / "levels/hill.level"));
    Control(cMultiplayerOptions::kName, "StartGame").GetEvents().Fire(kGuiButtonReleased, -1);
    std::string raised;
    try
    {
        FramesUntil([&] { return !service->IsHosting(); });
    }
    catch (const cException& error)
    {
        raised = Str(error.GetMessage());
    }
    EXPECT_NE(raised.find("hill.level"), std::string::npos) << "raised: " << raised;
    EXPECT_FALSE(service->IsHosting()) << "the game is left";
    EXPECT_TRUE(Active("MultiplayerMenu"));
    EXPECT_FALSE(Active(cMultiplayerOptions::kName));
}
