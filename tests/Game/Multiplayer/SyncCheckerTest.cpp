// The desynchronisation check: the report byte for byte, its cadence, and a
// difference seeded in one peer's world found by every peer of a game.
#include "Common/Network/GameMessages.h"
#include "Common/Network/SessionPacket.h"
#include "Common/System/ExitCleanup.h"
#include "Game/Multiplayer/SyncChecker.h"

#include "FakeGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// A file that cannot be opened gives an empty string, not an error, so a missing log fails the
// comparison that uses it. Binary mode keeps line endings as stored, which the byte-for-byte check
// depends on.
std::string ReadSyncFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Stream numbers in `changedStreams` count from 1, so {3, 7} alters indices 2 and 6. The value -1
// cannot match the base values, which start at 1000 and rise by one per stream.
tSyncSnapshot Snapshot(std::vector<std::pair<int32_t, uint16_t>> entities, std::vector<int> changedStreams = {})
{
    tSyncSnapshot snapshot;
    for (int i = 0; i < tSyncSnapshot::kStreams; ++i)
        snapshot.streams[static_cast<size_t>(i)] = 1000 + i;
    for (int stream : changedStreams)
        snapshot.streams[static_cast<size_t>(stream - 1)] = -1;
    snapshot.entities = std::move(entities);
    return snapshot;
}

// A checker on a peer with no game: its own fingerprints run at once.
class SyncCheckerTest : public testing::Test
{
protected:
    SyncCheckerTest() : checker(*peer.api, folder.Root() / "desync.log") {}

    std::string Log() const { return ReadSyncFile(folder.Root() / "desync.log"); }

    // The order of these members matters: the log folder has to exist before the peer and the
    // checker, and the checker is destroyed before the service it was given.
    cTempTree folder;
    cTestPeer peer{folder.Root() / "unused.log", {}};
    cSyncChecker checker;
};
} // namespace

TEST_F(SyncCheckerTest, TheReportIsTheGoldenOneByteForByte)
{
    // Against `theirs`, 100 is equal despite its other position, 200 differs in value (2 against
    // 9), 301 and 777 are missing there, and 500 is missing here.
    const tSyncSnapshot mine = Snapshot({{100, 1}, {200, 2}, {301, 3}, {777, 5}});
    const tSyncSnapshot theirs = Snapshot({{200, 9}, {100, 1}, {500, 4}});
    EXPECT_TRUE(checker.Compare(mine, mine));
    EXPECT_FALSE(checker.Compare(mine, Snapshot(mine.entities, {3, 7})));
    EXPECT_FALSE(checker.Compare(mine, theirs));
    EXPECT_FALSE(checker.Compare(theirs, mine)) << "what is only on one side is reported from both";
    // The golden file holds what the four comparisons above leave in one log, in that order.
    // Adding, dropping or reordering a call means a new golden file.
    EXPECT_EQ(Log(), ReadSyncFile(std::filesystem::path(VANTREL_SOURCE_DIR) / "tests/Game/Multiplayer/golden/desync.log"));
}

TEST_F(SyncCheckerTest, PairsAreMatchedByIdWhateverTheirOrder)
{
    EXPECT_TRUE(checker.Compare(Snapshot({{1, 10}, {2, 20}, {3, 30}}), Snapshot({{3, 30}, {1, 10}, {2, 20}})));
    // The single pair on the right is used up by the first copy of id 1, so the second copy is
    // left without a partner and counts as a difference.
    EXPECT_FALSE(checker.Compare(Snapshot({{1, 10}, {1, 10}}), Snapshot({{1, 10}})))
        << "an id twice over is matched once";
}

TEST_F(SyncCheckerTest, FingerprintsAreTakenEverySixthFrameAcrossTheWrap)
{
    // Frame numbers run from 0 to 255 and then start over. The last check before the wrap is at
    // 252 (42 * 6, the 43rd), and the next is at 0, four frames later instead of six.
    for (int frame = 0; frame < 256; ++frame)
        checker.OnTurn(frame);
    checker.OnTurn(0);
    const std::string log = Log();
    const std::string line = std::string(cSyncChecker::kAsteriskCount, '*') + "\n";
    size_t blocks = 0;
    // The search resumes behind the whole line it found, so one line is counted once.
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
        ++blocks;
    EXPECT_EQ(blocks, 43u + 1u) << "0, 6 ... 252, then 0 again";
    // A report of any difference would add text between the asterisk lines and make the log longer
    // than the lines counted.
    EXPECT_EQ(log.size(), blocks * line.size()) << "each compared with itself, equal";
    EXPECT_FALSE(checker.IsDesynchronised());
}

TEST_F(SyncCheckerTest, AFingerprintTakesTheStreamsAndTheSimulatedEntitiesInTableOrder)
{
    // Entities start at value 0, whose checksum is 0 too. A value of 5 makes the checksum tested
    // below tell something.
    peer.world.Find(200)->value = 5;
    const tSyncSnapshot snapshot = checker.TakeSnapshot();
    EXPECT_EQ(snapshot.streams[0], peer.world.GetRandomState(1));
    EXPECT_EQ(snapshot.streams[18], peer.world.GetRandomState(19));
    std::vector<int32_t> ids;
    for (const auto& [id, checksum] : snapshot.entities)
        ids.push_back(id);
    // 301 and 303 are absent because the world double marks its 300s as simulated for even offsets
    // alone.
    EXPECT_EQ(ids, (std::vector<int32_t>{100, 200, 300, 101, 201, 102, 202, 302, 103, 203}));
    // The low 16 bits of the multiplier are 31153. Five times that is 155765, which leaves 24693
    // in 16 bits.
    EXPECT_EQ(snapshot.entities[1].second, static_cast<uint16_t>(5 * 2654435761u));
    tSyncSnapshot parsed;
    ASSERT_TRUE(tSyncSnapshot::Parse(snapshot.Bytes(), parsed));
    EXPECT_EQ(parsed.entities, snapshot.entities);
    EXPECT_FALSE(tSyncSnapshot::Parse(std::vector<uint8_t>(77), parsed));
}

TEST(SyncChecker, ALogThatCannotBeWrittenLosesTheReportButNotTheFinding)
{
    cTempTree folder;
    cTestPeer peer(folder.Root() / "unused.log", {});
    // The folder "missing" is not created here, so the log has nowhere to go.
    cSyncChecker checker(*peer.api, folder.Root() / "missing" / "desync.log");
    EXPECT_TRUE(checker.Compare(Snapshot({{1, 1}}), Snapshot({{1, 1}})));
    EXPECT_FALSE(checker.Compare(Snapshot({{1, 1}}), Snapshot({{1, 2}})));
    // The checker takes its own fingerprint of frame 0 first. The message sent next has no
    // entities, while this peer's world has ten simulated ones, so the two cannot agree.
    checker.OnTurn(0);
    auto* check = new cSyncCheck;
    check->snapshot = Snapshot({}).Bytes();
    peer.api->SendGameMessage(check, 255);
    EXPECT_TRUE(checker.IsDesynchronised());
}

TEST(SyncChecker, ADifferenceSeededInOneWorldIsFoundByEveryPeerFourFramesAfterTheNextCheck)
{
    constexpr int kSeededAt = 20; // the world changes between frames 19 and 20
    // Checks fall on multiples of 6, so the first one after frame 20 is at 24, and its result is
    // known at 28.
    constexpr int kFound = 24 + 4;
    cFakeGame game(3);
    // Declared after the game, so the checkers are destroyed before the services they were given.
    std::vector<std::unique_ptr<cSyncChecker>> checkers;
    std::vector<int> found(3, -1);
    std::vector<int> executed(3, -1);
    for (size_t i = 0; i < 3; ++i)
    {
        cTestPeer& peer = *game.peers[i];
        checkers.push_back(std::make_unique<cSyncChecker>(*peer.api, peer.api->GetDesyncLogPath()));
        // `i` is captured by value because the callback runs long after the loop has ended; the
        // vectors are captured by reference and outlive the run.
        peer.api->SetCallback(cMPApi::eTurnExecuted, [&, i](const cMPApi::cCallbackArgument&, int frame) {
            checkers[i]->OnTurn(frame);
            executed[i] = frame;
            if (found[i] < 0 && checkers[i]->IsDesynchronised())
                found[i] = frame;
            // Seeding follows this turn's OnTurn, so frame 19 is still the same everywhere. Entity
            // 300 is simulated and so part of the fingerprint. Later ticks add the same draws on
            // each peer, so the gap of 1000 stays, and the 16-bit checksums stay 23400 apart
            // modulo 65536.
            if (i == 2 && frame == kSeededAt - 1)
                game.peers[2]->world.Find(300)->value += 1000;
        });
    }
    game.Start();
    // Running six frames past the expected one lets a late finding show up as a wrong frame number
    // instead of ending the test early.
    game.RunUntil([&] { return executed[0] >= kFound + 6 && executed[1] >= kFound + 6 && executed[2] >= kFound + 6; });
    EXPECT_EQ(found, (std::vector<int>{kFound, kFound, kFound}));
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string log = ReadSyncFile(game.peers[i]->api->GetDesyncLogPath());
        // The search stops before the number, since the value depends on the random draws and
        // differs between the peers.
        EXPECT_NE(log.find("Difference: EntityID = 300\nValue = "), std::string::npos) << "peer " << i;
    }
}

TEST(SyncChecker, AFingerprintTooLargeForATurnSkipsItsRoundWithALine)
{
    cFakeGame game(3);
    game.Start();
    cTestPeer& peer = game.Host();
    cSyncChecker checker(*peer.api, peer.api->GetDesyncLogPath());
    // These pairs alone take up the budget to within less than one pair. The streams and the
    // world's own ten entities then push the fingerprint over it.
    const size_t pairs = Network::SenderUnitBudget(3) / cSyncCheck::kEntityBytes;
    // Ids from 1000 stay clear of the world's own, and the entities must be simulated or the
    // fingerprint would leave them out.
    for (size_t i = 0; i < pairs; ++i)
        peer.world.entities.push_back({static_cast<int32_t>(1000 + i), 0, 0, true});
    checker.OnTurn(6);
    EXPECT_EQ(peer.progLog.back(), "Sync check of frame 6 skipped: larger than a turn can carry");
}

TEST_F(SyncCheckerTest, FingerprintsAreOfTheStateTheServiceHasNow)
{
    // Ten is the eight squads plus 300 and 302.
    EXPECT_EQ(checker.TakeSnapshot().entities.size(), 10u);
    peer.api->SetSyncStateSource(nullptr);
    EXPECT_TRUE(checker.TakeSnapshot().entities.empty()) << "the random streams alone, until the world is there";
    peer.api->SetSyncStateSource(&peer.world);
    EXPECT_EQ(checker.TakeSnapshot().entities.size(), 10u);
}

// The game's check listens to the game's service until the game stops it.
// An exit from the middle of a game (the display gone, an error box's end)
// runs the exit clean-ups, which delete that service: the check stops
// before it, and the process ends cleanly.
TEST(SyncCheckerDeathTest, AnExitWhileTheGamesCheckRunsEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the game's service as a fresh process makes it
    // The statement runs in a child process, where std::exit calls the registered exit handlers. A
    // crash in one of them would end the child with something other than code 0.
    EXPECT_EXIT((InstallExitCleanup(), cSyncChecker::Start(), std::exit(0)), testing::ExitedWithCode(0), "");
}
