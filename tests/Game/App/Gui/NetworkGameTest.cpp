// Two copies of the program play one network game over loopback, as two
// players on one machine do (scripts/run.sh and scripts/run.sh --peer B).
//
// The test starts this test program twice more, each child running one peer:
// the real program object on its own copy of the bundled data tree, with its
// own settings, runtime, save and log folders and its own X server, on a free
// server port with games announced to 127.255.255.255, driven by window
// messages to its view. The host creates a game; the guest's join screen
// lists it and joins; each buys a squad and declares itself ready; the host
// starts; both play 300 turns with the desynchronisation check on. Each
// child writes what it saw to its folder; the test compares the two peers'
// reports and those of a second pair making the same choices at the same
// time, on ports of its own.
#include "Common/Image/Tga.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/System/File.h"
#include "Common/System/TimerServer.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "Common/Network/Commands.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/Screens/InGameOptions.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/PlayerSettings.h"
#include "Game/Screens/ScreenNames.h"
#include "TestSupport/FreePorts.h"
#include "TestSupport/StdString.h"

// Last: the window tests' support brings wx, whose macros would clash with the reflection's.
#include "Game/App/Gui/BundledAppTest.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
// What a child learns from the test that started it.
constexpr const char* kPeerRoleVariable = "VANTREL_TEST_PEER_ROLE";     // "host" or "guest"
constexpr const char* kPeerFolderVariable = "VANTREL_TEST_PEER_FOLDER"; // its report goes here
constexpr const char* kPeerSharedVariable = "VANTREL_TEST_PEER_SHARED"; // both say there when they are done
constexpr const char* kPeerPortsVariable = "VANTREL_TEST_PEER_PORTS";   // "server finder"
// "lobby": 300 turns looked at in the lobby; "battle": both sides sent against each other.
constexpr const char* kPeerPlanVariable = "VANTREL_TEST_PEER_PLAN";
constexpr const char* kLobbyPlan = "lobby";
constexpr const char* kBattlePlan = "battle";
constexpr const char* kPeerCase = "NetworkPeerTest.DISABLED_PlaysOneSideOfTheGame";
constexpr const char* kHostRole = "host";
constexpr const char* kGuestRole = "guest";
constexpr const char* kPeerReportFile = "report.txt";
// Each step a peer waits for, written before it waits: a peer that misses a
// deadline, or that the test stops, says which step it was waiting for.
constexpr const char* kPeerProgressFile = "progress.txt";
// How long the two peers of a game may take from their start to their end,
// and one step of a peer: only a peer that hangs comes near them, however
// little of the processor a loaded machine leaves it.
constexpr std::chrono::minutes kPeerGameLimit{15};
constexpr std::chrono::minutes kPeerStepLimit{8};
// A peer waiting for what comes by the clock draws a frame this often.
constexpr std::chrono::milliseconds kPeerFramePeriod{250};
constexpr int kPeerPlayedTurns = 300;
// The game time of the fingerprint: what 300 turns take at the starting rate,
// and the battle's simulated minutes (as many as two sanitized games on two
// cores play in a few minutes).
constexpr int32_t kLobbyPlayMs = kPeerPlayedTurns * 1000 / cMPApi::kStartingRate;
constexpr int32_t kBattlePlayMs = 2 * 60 * 1000;
constexpr int kPeerMoveOrder = 1;
// What the guest says in the battle's chat, once the host listens for it.
constexpr const char* kPeerChatLine = "go left";
constexpr const char* kHostListensFile = "host.listening";
// Where a received chat line starts, in the view's pixels, and the band of
// its small white letters: from 8 pixels above its height to 8 below, 120
// wide. Where it counts as drawn: more bright pixels there than a few stray
// ones, while it is below the row of squad icons along the top, which the
// screen draws over it (from 60 down).
constexpr int kChatLineX = 20;
constexpr int kChatLineStartY = 430;
constexpr int kChatLineWidth = 120;
constexpr int kChatAbove = 8;
constexpr int kChatBelow = 8;
constexpr int kChatDrawnPixels = 4;
constexpr float kChatCheckedFromY = 60.0f;
constexpr int kPeerAlliedSide = 2;
constexpr int kPeerInsurgentSide = 1;

constexpr const char* kPeerProgramInf = "[Default]\n{\nEditorMode = 0\nDebugMode = 1\nFmvOn = 0\n}\n"
                                        "[Screen]\n{\nFullScreen = 0\nXResolution = 800\nYResolution = 600\n}\n";

// ------------------------------------------------------------------ a peer

// A picture of the data tree as the program reads TGA files: rows from the top, B, G, R (, A).
struct cPeerPicture
{
    explicit cPeerPicture(const CString& name)
    {
        cFile file(name, kFileMemoryImageMode);
        const cTgaHeader header = ReadTga(file);
        width = header.GetWidth();
        height = header.GetHeight();
        bytesPerPixel = header.GetBytesPerPixel();
        pixels.resize(size_t(header.GetImageBytes()));
        TgaReadRows(header, file, pixels.data());
    }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel)]; }

    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::vector<uint8_t> pixels;
};

// Counts the turns the game executes, handing each on to the game's
// desynchronisation check, and fingerprints the world at a game time. The
// server adapts the turn rate to how fast the machine runs, so turns fall at
// other game times in another run: the fingerprint is taken by a game-logic
// timer set at the first turn, which comes at the same game time in every
// run. `onFirstTurn` runs at that turn too.
class cTurnWatch
{
public:
    cTurnWatch(int32_t fingerprintMs, std::function<void()> onFirstTurn)
        : m_Checker(cSyncChecker::GetGameChecker()), m_FingerprintMs(fingerprintMs), m_OnFirstTurn(std::move(onFirstTurn))
    {
        MultiplayerScreens::Service().SetCallback(cMPApi::eTurnExecuted,
                                                  [this](const cMPApi::cCallbackArgument&, int frame) { OnTurn(frame); });
    }
    ~cTurnWatch()
    {
        MultiplayerScreens::Service().ClearCallback(cMPApi::eTurnExecuted);
        GameLogicTimerServer.RemoveCallbacks(this);
    }
    cTurnWatch(const cTurnWatch&) = delete;
    cTurnWatch& operator=(const cTurnWatch&) = delete;

    bool HasChecker() const { return m_Checker != nullptr; }
    int GetTurns() const { return m_Turns; }
    int32_t GetFirstTurnTime() const { return m_FirstTurnTime; }
    const std::vector<uint8_t>& GetFingerprint() const { return m_Fingerprint; }

private:
    void OnTurn(int frame)
    {
        m_Checker->OnTurn(frame);
        if (m_Turns++ > 0)
            return;
        m_FirstTurnTime = GameLogicTimerServer.GetCurrentDue();
        GameLogicTimerServer.AddTimer(kTimerAutoId, this, &cTurnWatch::TakeFingerprint, kGameLogicTimerKind,
                                      float(m_FingerprintMs - m_FirstTurnTime) / 1000.0f);
        if (m_OnFirstTurn)
            m_OnFirstTurn();
    }
    uint32_t TakeFingerprint(int)
    {
        m_Fingerprint = m_Checker->TakeSnapshot().Bytes();
        return kTimerRemove;
    }

    cSyncChecker* m_Checker;
    int32_t m_FingerprintMs;
    std::function<void()> m_OnFirstTurn;
    int m_Turns = 0;
    int32_t m_FirstTurnTime = -1;
    std::vector<uint8_t> m_Fingerprint;
};

std::string HexOfFingerprint(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    std::ostringstream text;
    text << std::hex << hash << " of " << std::dec << bytes.size() << " bytes";
    return text.str();
}

class NetworkPeerTest : public BundledAppTest
{
protected:
    static std::filesystem::path FolderOf(const char* variable) { return std::getenv(variable); }

    // game_inf\mplayer.dat with the ports the test chose, announcing on loopback.
    static std::string MultiplayerSettings()
    {
        std::istringstream ports(std::getenv(kPeerPortsVariable));
        int server = 0, finder = 0;
        ports >> server >> finder;
        return LoopbackMultiplayerSettings(server, finder);
    }

    cLobbyRules& Lobby() { return Dialog<cMultiplayerOptions>().Rules(); }

    // Frames until the condition holds, for at most kPeerStepLimit, the
    // step written to the progress file first, with the seconds and frames
    // the peer has spent so far.
    template <class tCondition>
    bool Await(const std::string& step, tCondition condition)
    {
        NoteTheStep(step);
        return FramesUntil(condition, kPeerStepLimit);
    }
    // As Await, for a step that comes by the clock (the turns, the other
    // peer): the game needs only a few frames a second meanwhile, and a
    // peer drawing flat out would take the processor from the other peer
    // and from the window tests beside it.
    template <class tCondition>
    bool AwaitOnTheClock(const std::string& step, tCondition condition)
    {
        NoteTheStep(step);
        return FramesEveryUntil(kPeerFramePeriod, condition, kPeerStepLimit);
    }
    void NoteTheStep(const std::string& step)
    {
        const auto spent = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_Started);
        m_Progress << "waiting for " << step << " (" << spent.count() << " s, " << (device ? device->frames : 0)
                   << " frames)" << std::endl;
    }
    bool Shows(const char* screen)
    {
        return Await(std::string("the screen ") + screen, [&] { return Active(screen); });
    }

    // The frame sized so that the view, and the back buffer following it,
    // is 800 x 600: the GUI space drawn pixel for pixel (and no more pixels
    // drawn than the GUI needs).
    bool SizeTheViewToTheGuiSpace()
    {
        RECT frame;
        RECT client;
        Frame()->GetWindowRect(&frame);
        Frame()->GetView().GetClientRect(&client);
        Frame()->MoveWindow(frame.left, frame.top, frame.right - frame.left + 800 - client.right,
                            frame.bottom - frame.top + 600 - client.bottom);
        return Await("the view sized to 800 x 600", [&] { return device->width == 800 && device->height == 600; });
    }

    // The player's first squad kind in the lobby's grid, bought with a click on its cell.
    std::string BuyFirstSquad()
    {
        EXPECT_TRUE(Await("the lobby's squads", [&] { return Lobby().HasLevel() && !Lobby().GetSquads().GetMine().empty(); }))
            << "the lobby offers the level's squads";
        if (Lobby().GetSquads().GetMine().empty())
            return {};
        const int first = Lobby().GetSquads().GetMine().front();
        ClickAt(cMultiplayerOptions::kGridLeft + cMultiplayerOptions::kCellWidth / 2,
                cMultiplayerOptions::kGridTop + cMultiplayerOptions::kCellHeight / 2);
        EXPECT_TRUE(Await("the bought squad's count", [&] { return Lobby().GetSquads().GetEntry(first).count == 1; }))
            << "the count changes when the buy line comes back";
        return Str(Lobby().GetSquads().GetEntry(first).type.squadName);
    }

    // How far the frame's pixels at (x, y) of the 800 x 600 space differ
    // from the picture's opaque ones: the mean of the channels' differences.
    double DifferenceFrom(const CString& pictureName, float x, float y) const
    {
        if (!FileExists(pictureName))
        {
            ADD_FAILURE() << Str(pictureName) << " is not in the data tree";
            return 255;
        }
        const cPeerPicture picture(pictureName);
        double sum = 0;
        long counted = 0;
        for (int py = 0; py < picture.height; ++py)
            for (int px = 0; px < picture.width; ++px)
            {
                const uint8_t* p = picture.At(px, py);
                if (picture.bytesPerPixel == 4 && p[3] < 255)
                    continue;
                const DWORD drawn = device->Pixel(int(x) + px, int(y) + py);
                for (int channel = 0; channel < 3; ++channel)
                    sum += std::abs(int(drawn >> (8 * channel) & 0xFF) - int(p[channel]));
                ++counted;
            }
        return counted ? sum / double(counted * 3) : 255.0;
    }

    // The lobby as both players see it once ready: the level's picture, the
    // second squad kind's icon centred at the top of its cell, and the two
    // ready marks.
    void ExpectTheLobbysPictures()
    {
        constexpr double kTolerance = 24; // filtering and a 16-bit back buffer move colours a little
        constexpr float kReadyX = 258, kOwnReadyY = 379, kOpponentReadyY = 405;
        constexpr const char* kReady = "Gfx\\Interface\\Multiplayer Options\\ready.tga";
        RunFrames(2);
        EXPECT_LT(DifferenceFrom(Lobby().GetLevel().imageName, 17, 45), kTolerance) << "the level's picture";
        ASSERT_GE(Lobby().GetSquads().GetMine().size(), 2u);
        const CString icon = Lobby().GetSquads().GetEntry(Lobby().GetSquads().GetMine()[1]).type.icon;
        const float iconX = cMultiplayerOptions::kGridLeft + cMultiplayerOptions::kCellWidth +
                            (cMultiplayerOptions::kCellWidth - float(cPeerPicture(icon).width)) / 2;
        EXPECT_LT(DifferenceFrom(icon, iconX, cMultiplayerOptions::kGridTop), kTolerance) << "the icon in cell (1, 0)";
        EXPECT_LT(DifferenceFrom(kReady, kReadyX, kOwnReadyY), kTolerance) << "the player's ready mark";
        EXPECT_LT(DifferenceFrom(kReady, kReadyX, kOpponentReadyY), kTolerance) << "the opponent's ready mark";
        EXPECT_GT(DifferenceFrom("Gfx\\Interface\\Multiplayer Options\\notready.tga", kReadyX, kOwnReadyY), kTolerance)
            << "the marks tell ready from not ready";
    }

    // The loaded world's squads; null, and a failure, once this peer's
    // world has gone (a peer starved of the processor may have left the game).
    const cSquadCollection* Squads() const
    {
        if (const cWorld* world = Game().GetWorld())
            return &world->GetEntities().GetSquads();
        ADD_FAILURE() << "this peer's world has gone";
        return nullptr;
    }

    // Every squad of the loaded world, by identifier, as "id name" lines joined by ";".
    std::string WorldSquads() const
    {
        std::ostringstream text;
        const cSquadCollection* squads = Squads();
        for (int i = 0; squads && i < squads->GetCount(); ++i)
            if (const auto* squad = ObjectCast<cSquad>(squads->GetAt(i)))
                text << squad->GetID() << ' ' << Str(squad->GetName()) << ';';
        return text.str();
    }

    // The opening of the battle: each of the player's squads sets off for
    // its counterpart on the other side (in the world's order), through the
    // game's command path, which carries it to both peers.
    void SendOwnSquadsAgainstTheirs(int ownSide) const
    {
        std::vector<const cSquad*> sides[3];
        const cSquadCollection* squads = Squads();
        for (int i = 0; squads && i < squads->GetCount(); ++i)
            if (const auto* squad = ObjectCast<cSquad>(squads->GetAt(i)))
                sides[squad->GetOwner() == kPeerAlliedSide ? kPeerAlliedSide : kPeerInsurgentSide].push_back(squad);
        const int otherSide = ownSide == kPeerAlliedSide ? kPeerInsurgentSide : kPeerAlliedSide;
        for (size_t i = 0; i < sides[kPeerAlliedSide].size() && i < sides[kPeerInsurgentSide].size(); ++i)
        {
            const tVec3<float> goal = sides[otherSide][i]->GetPos();
            CommandSubmit::Submit(
                new cPosRotCommand(int32_t(sides[ownSide][i]->GetID()), kPeerMoveOrder, goal.x, goal.y, goal.z, 0.0f));
        }
    }

    // Where each squad of the world stands, by identifier.
    std::map<uint32_t, tVec3<float>> SquadPositions() const
    {
        std::map<uint32_t, tVec3<float>> positions;
        const cSquadCollection* squads = Squads();
        for (int i = 0; squads && i < squads->GetCount(); ++i)
            if (const auto* squad = ObjectCast<cSquad>(squads->GetAt(i)))
                positions[squad->GetID()] = squad->GetPos();
        return positions;
    }

    // The farthest a squad still in the world has gone from where it stood.
    float FarthestWalkFrom(const std::map<uint32_t, tVec3<float>>& before) const
    {
        float farthest = 0;
        for (const auto& [id, now] : SquadPositions())
            if (const auto then = before.find(id); then != before.end())
                farthest = std::max(farthest, std::hypot(now.x - then->second.x, now.y - then->second.y));
        return farthest;
    }

    // Bright pixels of the band of a chat line at height `y`, in the last frame.
    int ChatTextPixelsAt(float y) const
    {
        int count = 0;
        for (int py = std::max(0, int(y) - kChatAbove); py < std::min(device->height, int(y) + kChatBelow); ++py)
            for (int px = kChatLineX; px < kChatLineX + kChatLineWidth; ++px)
            {
                const DWORD pixel = device->Pixel(px, py);
                count += (pixel & 0xFF) >= 200 && (pixel >> 8 & 0xFF) >= 200 && (pixel >> 16 & 0xFF) >= 200;
            }
        return count;
    }

    // The chat opened with its hot key (Ctrl and Enter), the line typed key
    // by key and sent with Enter, as a player does.
    void SayInChat(const std::string& line)
    {
        CChildView& view = Frame()->GetView();
        SetKeyState(VK_CONTROL, true);
        view.SendMessage(WM_KEYDOWN, VK_CONTROL, 1);
        RunFrames(1);
        Key(VK_RETURN);
        SetKeyState(VK_CONTROL, false);
        view.SendMessage(WM_KEYUP, VK_CONTROL, 1);
        RunFrames(2);
        ASSERT_TRUE(Active(ScreenNames::kInGameChat)) << "the chat key opens the chat";
        TypeLikeAPlayer(line);
        Key(VK_RETURN);
    }

    // The guest's chat line, watched from its arrival: it rises from the
    // bottom left, drawn in white where it stands, and goes at the top.
    void WatchTheGuestsChatLineRiseAndGo()
    {
        const std::vector<cInGameScreen::cChatEntry>& lines = Dialog<cInGameScreen>().GetChatMessages();
        ASSERT_TRUE(lines.empty());
        std::ofstream(FolderOf(kPeerSharedVariable) / kHostListensFile) << "listening\n";
        ASSERT_TRUE(Await("the guest's chat line", [&] { return !lines.empty(); })) << "the guest's line arrives";
        EXPECT_NE(Str(lines.front().text).find(kPeerChatLine), std::string::npos) << Str(lines.front().text);
        std::vector<float> heights;
        int low = 0, drawn = 0;
        frameWatch = [&] {
            if (lines.empty())
                return;
            const float y = lines.front().y;
            heights.push_back(y);
            if (y >= kChatCheckedFromY)
            {
                ++low;
                drawn += ChatTextPixelsAt(y) > kChatDrawnPixels;
            }
        };
        ASSERT_TRUE(Await("the chat line to go", [&] { return lines.empty(); })) << "the line goes";
        frameWatch = nullptr;
        RunFrames(2);
        ASSERT_GE(heights.size(), 4u);
        EXPECT_LE(heights.front(), float(kChatLineStartY));
        EXPECT_GT(heights.front(), float(kChatLineStartY) - 100.0f) << "from the bottom left";
        // The line rises by the real clock: a loaded machine's frames see it
        // a longer step apart, the last one as far below the top as that.
        float longestStep = 0;
        for (size_t i = 1; i < heights.size(); ++i)
            longestStep = std::max(longestStep, heights[i - 1] - heights[i]);
        EXPECT_LT(heights.back(), 20.0f + longestStep) << "to the top";
        EXPECT_TRUE(std::is_sorted(heights.rbegin(), heights.rend())) << "rising all the way";
        EXPECT_GT(drawn, low * 3 / 4) << "drawn where it stands, " << drawn << " of " << low;
        EXPECT_LE(ChatTextPixelsAt(float(kChatLineStartY)), kChatDrawnPixels) << "gone from where it started";
    }

    // Says it is done, then keeps playing (the other may still need this
    // peer's turns) until the other is done too.
    bool WaitForTheOther(const std::string& role)
    {
        const std::filesystem::path shared = FolderOf(kPeerSharedVariable);
        std::ofstream(shared / (role + ".done")) << "done\n";
        const std::string other = role == kHostRole ? kGuestRole : kHostRole;
        return AwaitOnTheClock("the " + other + " to be done",
                               [&] { return std::filesystem::exists(shared / (other + ".done")); });
    }

    std::ofstream m_Progress;
    const std::chrono::steady_clock::time_point m_Started = std::chrono::steady_clock::now();
};
} // namespace

// Started by the two-peer test only (GoogleTest runs it when asked for disabled cases).
TEST_F(NetworkPeerTest, DISABLED_PlaysOneSideOfTheGame)
{
    const char* roleText = std::getenv(kPeerRoleVariable);
    if (!roleText)
        GTEST_SKIP() << "a child of NetworkGameTest";
    const std::string role = roleText;
    const bool host = role == kHostRole;
    const bool battle = std::string(std::getenv(kPeerPlanVariable)) == kBattlePlan;
    std::ofstream report(FolderOf(kPeerFolderVariable) / kPeerReportFile);
    m_Progress.open(FolderOf(kPeerFolderVariable) / kPeerProgressFile);

    MakeReadBackApp(kPeerProgramInf, true);
    CopyTheBundledTree(kPeerProgramInf);
    tree.Write("game_inf/mplayer.dat", MultiplayerSettings());
    // The guest's settings as a hand edit spells them: the join's address
    // replaces the one the file holds, whatever the case of its name.
    if (!host)
        tree.Write("inf/mplayer.inf", "PlayerName = \"Player\"\nLastJoinIP = \"10.0.0.2\"\n");
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_TRUE(SizeTheViewToTheGuiSpace()) << device->width << " x " << device->height;
    std::map<uint32_t, tVec3<float>> opening;
    const cTurnWatch turns(battle ? kBattlePlayMs : kLobbyPlayMs, [&] {
        opening = SquadPositions();
        if (battle)
            SendOwnSquadsAgainstTheirs(host ? kPeerAlliedSide : kPeerInsurgentSide);
    });
    ASSERT_TRUE(turns.HasChecker()) << "\"DebugMode\" runs the desynchronisation check";
    cDialog::DeactivateGuiScreen("LegalScreen");
    Dialog<cBackgroundScreen>().Show(cLegalScreen::kMenuBackground);
    cDialog::ActivateGuiScreen("MainMenu");
    RunFrames(2);

    Click("MainMenu", "Multiplayer");
    ASSERT_TRUE(Shows("MultiplayerMenu"));
    if (host)
    {
        Click("MultiplayerMenu", "CreateServer");
        ASSERT_TRUE(Shows(cMultiplayerOptions::kName)) << "the game is created";
    }
    else
    {
        Click("MultiplayerMenu", "Join");
        ASSERT_TRUE(Shows("MultiplayerJoin"));
        auto& games = dynamic_cast<cPrismListBox&>(Control("MultiplayerJoin", "Games"));
        ASSERT_TRUE(Await("the host's game listed", [&] { return games.GetItemCount() > 0; })) << "the host's game is listed";
        const cPrism2dAreas::cRect& list = games.GetAreas().GetArea(0);
        ClickAt(list.x + list.width / 2, list.y + 4);
        EXPECT_EQ(Str(dynamic_cast<cPrismEditField&>(Control("MultiplayerJoin", "IPAddress")).GetText()), "127.0.0.1");
        Click("MultiplayerJoin", "Join");
        ASSERT_TRUE(Shows(cMultiplayerOptions::kName)) << "the guest joins";
        EXPECT_EQ(Str(PlayerSettings::ReadLastJoinAddress()), "127.0.0.1") << "the next visit offers the join's address";
    }
    const std::string bought = BuyFirstSquad();
    ASSERT_FALSE(bought.empty());
    Click(cMultiplayerOptions::kName, "ReadyButton");
    ASSERT_TRUE(Await("this player's ready mark", [&] { return Lobby().GetOwnReadyState() == 0; })) << "ready";
    ASSERT_TRUE(Await("the other player's ready mark", [&] { return Lobby().GetOpponentReadyState() == 0; }))
        << "the other player is ready";
    if (host)
    {
        if (!battle)
            ExpectTheLobbysPictures();
        Click(cMultiplayerOptions::kName, "StartGame");
    }
    ASSERT_TRUE(Shows(cInGameScreen::kName)) << "the game starts on both";
    ASSERT_NE(Game().GetWorld(), nullptr);
    report << "bought " << bought << "\nsquads " << WorldSquads() << '\n';

    // Past the 300th turn by the turns its comparison takes to arrive.
    ASSERT_TRUE(AwaitOnTheClock(std::to_string(kPeerPlayedTurns + cSyncChecker::kCheckInterval) + " turns and the fingerprint", [&] {
        return turns.GetTurns() >= kPeerPlayedTurns + cSyncChecker::kCheckInterval && !turns.GetFingerprint().empty();
    })) << turns.GetTurns() << " turns";
    report << "first-turn-time " << turns.GetFirstTurnTime() << "\nfingerprint "
           << HexOfFingerprint(turns.GetFingerprint()) << "\nwalked " << FarthestWalkFrom(opening) << '\n';
    report.flush();
    EXPECT_FALSE(cSyncChecker::IsGameDesynchronised());
    // Long past the opening cut scene, which switches the interface and
    // with it the chat key off: the guest says a line, the host sees it.
    if (battle && host)
    {
        ASSERT_NO_FATAL_FAILURE(WatchTheGuestsChatLineRiseAndGo());
    }
    if (battle && !host)
    {
        const std::filesystem::path listening = FolderOf(kPeerSharedVariable) / kHostListensFile;
        ASSERT_TRUE(AwaitOnTheClock("the host to listen to the chat", [&] { return std::filesystem::exists(listening); }));
        ASSERT_NO_FATAL_FAILURE(SayInChat(kPeerChatLine));
    }
    ASSERT_TRUE(WaitForTheOther(role));

    // Out through the in-game menu, the main menu and its Quit.
    cDialog::ActivateGuiScreen(cInGameOptions::kName);
    RunFrames(1);
    Dialog<cInGameOptions>().AskQuit();
    RunFrames(1);
    Click("AreYouSure", "Yes");
    ASSERT_TRUE(Shows("MainMenu")) << "the in-game menu's quit reaches the main menu";
    Dialog<cMainMenu>().Quit();
    m_Progress << "the end" << std::endl;
    EXPECT_EQ(app->Run(), 0);
}

// ------------------------------------------------------------------ the test

namespace
{
// How long a peer's X server may take to report its display on a loaded
// machine, with other window programs starting servers of their own.
constexpr int kPeerXServerStartMs = 120000;

// An X server of its own for a peer, so that neither sees the other's pointer or activation.
class cPeerXServer
{
public:
    cPeerXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_Pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        close(fds[1]);
        const std::string number = m_Pid > 0 ? ReadDisplayNumber(fds[0]) : std::string();
        if (!number.empty())
            m_Display = ":" + std::to_string(std::atoi(number.c_str()));
        close(fds[0]);
    }
    ~cPeerXServer()
    {
        if (m_Pid <= 0)
            return;
        kill(m_Pid, SIGTERM);
        waitpid(m_Pid, nullptr, 0);
    }
    cPeerXServer(const cPeerXServer&) = delete;
    cPeerXServer& operator=(const cPeerXServer&) = delete;

    // ":N"; empty when the server did not start.
    const std::string& GetDisplay() const { return m_Display; }

private:
    // The display number the server reports, read up to its newline, or
    // empty when it does not report in time. The server writes the number
    // and the newline apart, and ends when the pipe closes between the two:
    // a peer would then have no display. A signal (a child of the program
    // ending) interrupts the wait, which goes on for the time left.
    static std::string ReadDisplayNumber(int pipe)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerXServerStartMs);
        std::string number;
        while (number.find('\n') == std::string::npos)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{pipe, POLLIN, 0};
            const int ready = poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready == -1 && errno == EINTR)
                continue;
            char bytes[16];
            const ssize_t got = ready == 1 ? read(pipe, bytes, sizeof bytes) : 0;
            if (got <= 0)
                return {};
            number.append(bytes, static_cast<size_t>(got));
        }
        return number;
    }

    pid_t m_Pid = -1;
    std::string m_Display;
};

// One peer: this program again, running the peer case on its X server;
// what it prints goes to output.txt in its folder.
class cPeerProcess
{
public:
    cPeerProcess(const std::string& role, const char* plan, const std::filesystem::path& folder,
                 const std::filesystem::path& shared, const std::string& ports, const std::string& display)
        : m_Folder(folder)
    {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text = *entry;
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        variables.erase("GTEST_TOTAL_SHARDS");
        variables.erase("GTEST_SHARD_INDEX");
        variables["DISPLAY"] = display;
        variables[kPeerRoleVariable] = role;
        variables[kPeerFolderVariable] = folder.string();
        variables[kPeerSharedVariable] = shared.string();
        variables[kPeerPortsVariable] = ports;
        variables[kPeerPlanVariable] = plan;
        variables["VANTREL_SAVE_DIR"] = (folder / "save").string();
        variables["VANTREL_LOG_DIR"] = (folder / "log").string();
        for (const char* sub : {"save", "log"})
            std::filesystem::create_directories(folder / sub);
        std::vector<std::string> environment;
        for (const auto& [name, value] : variables)
            environment.push_back(name + "=" + value);
        std::vector<std::string> args = {std::filesystem::read_symlink("/proc/self/exe").string(),
                                         std::string("--gtest_filter=") + kPeerCase, "--gtest_also_run_disabled_tests"};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string output = (folder / "output.txt").string();
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        if (posix_spawn(&m_Pid, args[0].c_str(), &files, nullptr, Pointers(args).data(), Pointers(environment).data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~cPeerProcess()
    {
        if (m_Pid <= 0)
            return;
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
    }
    cPeerProcess(const cPeerProcess&) = delete;
    cPeerProcess& operator=(const cPeerProcess&) = delete;

    // True once the process has ended (its exit code kept), or when it never started.
    bool HasEnded()
    {
        int status = 0;
        if (m_Pid > 0 && waitpid(m_Pid, &status, WNOHANG) == m_Pid)
        {
            m_Pid = -1;
            m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return m_Pid <= 0;
    }
    int GetExitCode() const { return m_ExitCode; }
    std::string Output() const { return ReadWholeFile(m_Folder / "output.txt"); }

private:
    static std::vector<char*> Pointers(std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    std::filesystem::path m_Folder;
    pid_t m_Pid = -1;
    int m_ExitCode = -1;
};

// Two free UDP ports of this machine for each of `games`, as "server finder".
std::vector<std::string> FreePeerPorts(size_t games)
{
    const std::vector<int> ports = FreeUdpPorts(static_cast<int>(2 * games));
    std::vector<std::string> pairs;
    for (size_t game = 0; game < games; ++game)
        pairs.push_back(std::to_string(ports[2 * game]) + " " + std::to_string(ports[2 * game + 1]));
    return pairs;
}

// What a peer reported, its desync.log and how it ended.
struct cPeerReport
{
    std::map<std::string, std::string> items;
    std::string desyncLog;
    int exitCode = -1;
    std::string output;
    // The last line of its progress file: the step it reached or was waiting for.
    std::string lastStep;
};

// Runs a host and a guest of the plan to the end in each folder, every game
// at the same time on ports of its own (a game's minutes are game time on
// the clock, which games side by side share), for at most kPeerGameLimit
// of real time; each game's reports, host first.
std::vector<std::vector<cPeerReport>> RunNetworkGames(const char* plan, const std::vector<std::filesystem::path>& folders)
{
    const std::vector<std::string> ports = FreePeerPorts(folders.size());
    const char* roles[] = {kHostRole, kGuestRole};
    std::vector<std::unique_ptr<cPeerXServer>> servers;
    std::vector<std::unique_ptr<cPeerProcess>> peers;
    for (size_t game = 0; game < folders.size(); ++game)
        for (const char* role : roles)
        {
            servers.push_back(std::make_unique<cPeerXServer>());
            peers.push_back(std::make_unique<cPeerProcess>(role, plan, folders[game] / role, folders[game], ports[game],
                                                           servers.back()->GetDisplay()));
        }
    const auto end = std::chrono::steady_clock::now() + kPeerGameLimit;
    const auto allEnded = [&] {
        bool ended = true;
        for (const auto& peer : peers)
            ended = peer->HasEnded() && ended;
        return ended;
    };
    while (!allEnded() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<std::vector<cPeerReport>> games(folders.size());
    for (size_t i = 0; i < peers.size(); ++i)
    {
        const std::filesystem::path folder = folders[i / 2] / roles[i % 2];
        cPeerReport report;
        report.exitCode = peers[i]->HasEnded() ? peers[i]->GetExitCode() : -1;
        report.output = peers[i]->Output();
        std::ifstream in(folder / kPeerReportFile);
        for (std::string line; std::getline(in, line);)
        {
            const size_t space = line.find(' ');
            report.items[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        report.desyncLog = ReadWholeFile(folder / "log" / "desync.log");
        std::ifstream progress(folder / kPeerProgressFile);
        for (std::string line; std::getline(progress, line);)
            report.lastStep = line;
        games[i / 2].push_back(report);
    }
    return games;
}

// The lines of a desync.log that are not a bare row of asterisks; how many lines there are.
std::vector<std::string> ReportedDifferences(const std::string& log, int& lines)
{
    std::vector<std::string> differences;
    std::istringstream in(log);
    lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        if (line != std::string(cSyncChecker::kAsteriskCount, '*'))
            differences.push_back(line);
    return differences;
}

// Both peers ended well and agree; the fingerprint they agree on.
std::string ExpectTheyAgree(const std::vector<cPeerReport>& peers)
{
    for (size_t i = 0; i < peers.size(); ++i)
    {
        const cPeerReport& peer = peers[i];
        EXPECT_EQ(peer.exitCode, 0) << "the " << (i == 0 ? kHostRole : kGuestRole) << " ended "
                                    << (peer.exitCode == -1 ? "stopped by the test" : "by itself") << ", "
                                    << peer.lastStep << "\n"
                                    << peer.output;
        int lines = 0;
        EXPECT_EQ(ReportedDifferences(peer.desyncLog, lines), std::vector<std::string>()) << "desync.log";
        EXPECT_GE(lines, kPeerPlayedTurns / cSyncChecker::kCheckInterval) << "a comparison every sixth turn";
    }
    const cPeerReport& host = peers[0];
    const cPeerReport& guest = peers[1];
    EXPECT_FALSE(host.items.count("fingerprint") == 0 || host.items.at("fingerprint").empty());
    for (const char* item : {"squads", "first-turn-time", "fingerprint"})
        EXPECT_EQ(host.items.count(item) ? host.items.at(item) : "", guest.items.count(item) ? guest.items.at(item) : "")
            << item;
    // Each player's squad is in both worlds.
    for (const cPeerReport& buyer : peers)
        for (const cPeerReport& peer : peers)
            if (buyer.items.count("bought") && peer.items.count("squads"))
            {
                EXPECT_NE(peer.items.at("squads").find(" " + buyer.items.at("bought")), std::string::npos)
                    << buyer.items.at("bought") << " in " << peer.items.at("squads");
            }
    return host.items.count("fingerprint") ? host.items.at("fingerprint") : "";
}
} // namespace

TEST(NetworkGameTest, TwoCopiesJoinBuyStartAndPlay300TurnsAlikeAndASecondPairPlaysThemAlikeAgain)
{
    const cTempTree folders;
    const std::vector<std::vector<cPeerReport>> games =
        RunNetworkGames(kLobbyPlan, {folders.Root() / "first", folders.Root() / "second"});
    const std::string fingerprint = ExpectTheyAgree(games[0]);
    EXPECT_EQ(ExpectTheyAgree(games[1]), fingerprint) << "the same choices give the same game";
}

// Both sides under AI: each player sends its squads against the other's at
// the first turn and the squads fight it out on their own for two simulated
// minutes. The two peers must agree. Then the guest opens the chat with its
// key and types a line, which the host sees rise from the bottom left and go.
// (A second run need not agree: the orders run at the turn that carries
// them, and turns come at the rate the server adapts to the machine; two
// runs of the same battle in one process are compared by the demo mission's
// own test.)
TEST(NetworkGameTest, BothSidesSentAgainstEachOtherPlayTwoSimulatedMinutesAlikeOnTwoPeers)
{
    const cTempTree folders;
    const std::vector<cPeerReport> peers = RunNetworkGames(kBattlePlan, {folders.Root()}).front();
    ExpectTheyAgree(peers);
    for (const cPeerReport& peer : peers)
        EXPECT_GT(std::atof(peer.items.count("walked") ? peer.items.at("walked").c_str() : "0"), 10.0)
            << "the squads set off";
}
