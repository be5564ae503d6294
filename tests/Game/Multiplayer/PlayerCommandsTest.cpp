// Player commands: their AI commands, their bytes on the way through a turn
// packet, single-player execution, and what a peer refuses to run; with the
// other game messages' checks beside them.
#include "Common/Network/ByteCursor.h"
#include "Common/Network/ClientInfo.h"
#include "Common/Network/Commands.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/SessionPacket.h"
#include "Game/Multiplayer/GameMessageRunner.h"
#include "Game/Multiplayer/NetCommandManager.h"
#include "Game/Multiplayer/PlayerCommands.h"

#include "FakeGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Network;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A runner over a world double, with the host (Allied, id 0) and one
// Insurgent player (id 1) as the lobby left them.
class cRunnerBench
{
public:
    // The runner's log goes to a list and its clock stands at 4242, so both can be compared
    // exactly. The third argument-free piece, the world double, serves as executor and as chat
    // sink.
    cRunnerBench() : world(timers), runner([this](const CString& line) { log.push_back(line.GetString()); },
                                           [] { return 4242u; })
    {
        runner.SetExecutor(&world);
        runner.SetChatSink(&world);
        // These two are the players the game starts with. A sender with another id, such as 5 in a
        // test below, has no side and may not command a squad.
        std::vector<cGameClient::tPlayer> players;
        players.push_back({0, std::unique_ptr<cVantrelClientInfo>(Info("Red", true))});
        players.push_back({1, std::unique_ptr<cVantrelClientInfo>(Info("Blue", false))});
        runner.FreezePlayers(players, 0, true);
    }
    // Takes over the message, so tests can pass a plain new, and runs it at once in the name of
    // the given client id.
    void Run(cGameMessage* message, int sender)
    {
        const cMessageRef owned(message);
        runner.Run(*message, sender);
    }
    // Returns a new object that the caller must own; the constructor above puts it straight into a
    // unique_ptr. HasSetup is 1 for the host alone.
    static cVantrelClientInfo* Info(const char* name, bool host)
    {
        auto* info = new cVantrelClientInfo;
        info->SetName(name);
        info->HasSetup = host ? 1 : 0;
        return info;
    }

    // Members are built in this order: world's constructor takes timers, and the runner is given a
    // callback that writes to log, so each must come before its user.
    cTimerServer timers{kGameLogicTimerKind};
    cWorldDouble world;
    std::vector<std::string> log;
    cGameMessageRunner runner;
};
} // namespace

TEST(PlayerCommands, EachKindStandsForItsAICommand)
{
    cTimerServer timers(kGameLogicTimerKind);
    cWorldDouble world(timers);
    // Each row gives a way to make the command and the AI command expected from it. Entity 301
    // exists in the world double and 999 does not, so the last row keeps its type 7 but ends with
    // an empty target.
    const struct
    {
        std::function<cCommand*()> make;
        int32_t type;
        cCommandTarget::eType target;
        tVec3<float> position;
        float floatParam;
        bool entity;
    } cases[] = {
        {[] { return new cSimpleCommand(100, 24); }, 24, cCommandTarget::eEmpty, {0, 0, 0}, 0, false},
        {[] { return new cSetFormationCommand(100, 12, 3); }, 12, cCommandTarget::eEmpty, {0, 0, 0}, 0, false},
        {[] { return new cMovementStyleCommand(100, 2); }, 2, cCommandTarget::eEmpty, {0, 0, 0}, 0, false},
        {[] { return new cPosTargetCommand(100, 1, 10.5f, -3.0f, 0.25f); }, 1, cCommandTarget::ePosition,
         {10.5f, -3.0f, 0.25f}, 0, false},
        {[] { return new cPosRotCommand(100, 26, 1.0f, 2.0f, 3.0f, 1.5f); }, 26, cCommandTarget::ePosition,
         {1.0f, 2.0f, 3.0f}, 1.5f, false},
        {[] { return new cEntityTargetCommand(100, 7, 301); }, 7, cCommandTarget::eEntity, {0, 0, 0}, 0, true},
        {[] { return new cEntityTargetCommand(100, 7, 999); }, 7, cCommandTarget::eEmpty, {0, 0, 0}, 0, false},
    };
    for (const auto& c : cases)
    {
        const cMessageRef command(c.make());
        // Starts out as type 24, so in the rows with another type BuildAICommand has to replace
        // it.
        cAICommand built(24);
        PlayerCommands::BuildAICommand(static_cast<const cCommand&>(*command.Get()), world, built);
        SCOPED_TRACE(command->GetType());
        EXPECT_EQ(built.GetType(), c.type);
        EXPECT_EQ(built.GetTarget().GetType(), c.target);
        EXPECT_EQ(built.GetTarget().GetPos().x, c.position.x);
        EXPECT_EQ(built.GetTarget().GetPos().y, c.position.y);
        EXPECT_EQ(built.GetTarget().GetPos().z, c.position.z);
        EXPECT_EQ(built.GetFloatParam(), c.floatParam);
        // Compared by pointer: the target must be the world's own entity 301, or null where the
        // row has none.
        EXPECT_EQ(built.GetTarget().GetEntity(), c.entity ? world.FindEntity(301) : nullptr);
        // The user flag is still off at this stage, while the traces of commands that have been
        // run show "user 1".
        EXPECT_FALSE(built.GetIssuedByUser());
        EXPECT_EQ(built.GetCommandDelay(), 1);
    }
}

TEST(PlayerCommands, TheBodiesHaveTheirSizesOnTheWayThroughATurnPacket)
{
    cFakeGame game(1);
    game.Start();
    tByteVector turn;
    // Keeps turn packets on their way to the server that are longer than the 7 bytes in front of
    // the messages, so turns without a command are passed over.
    game.network.observer = [&](const cFakeSessionNetwork::tPacket& packet) {
        if (packet.to == cFakeSessionNetwork::kServer && packet.bytes.size() > 7 && packet.bytes[0] == kTurnPacket)
            turn = packet.bytes;
    };
    cMPApi& api = *game.Host().api;
    // All six are submitted before the game steps again, so they leave together in one packet, in
    // this order.
    api.SubmitCommand(new cSimpleCommand(100, 24));
    api.SubmitCommand(new cSetFormationCommand(100, 12, 3));
    api.SubmitCommand(new cPosTargetCommand(100, 1, 1, 2, 3));
    api.SubmitCommand(new cPosRotCommand(100, 26, 1, 2, 3, 4));
    api.SubmitCommand(new cMovementStyleCommand(100, 1));
    api.SubmitCommand(new cEntityTargetCommand(100, 7, 301));
    game.RunUntil([&] { return !turn.empty(); });

    // After the first 7 bytes each message has one byte for its receiver, one for its type and
    // then its body, with no length given; a Read that took too much or too little would misplace
    // all that follow.
    cReadCursor cursor(turn.data() + 7, turn.size() - 7);
    std::vector<size_t> sizes;
    while (cursor.Remaining() > 0)
    {
        EXPECT_EQ(cursor.ReadU8(), kEveryone);
        const cMessageRef message(CreateMessageOfType(cursor.ReadU8()));
        // Taken after the receiver and type bytes, so the sizes count the bodies alone.
        const size_t before = cursor.Remaining();
        message->Read(cursor);
        sizes.push_back(before - cursor.Remaining());
    }
    // A simple command has 5 bytes. The three floats of a position add 12 to make 17, and the
    // rotation adds 4 more to make 21.
    EXPECT_EQ(sizes, (std::vector<size_t>{5, 9, 17, 21, 5, 9}));
}

TEST(PlayerCommands, InSinglePlayerACommandRunsBeforeSubmitReturns)
{
    cFakeGame game(1);
    cWorldDouble& world = game.Host().world;
    // Start was not called, so there is no turn to wait for: the order must be in the trace
    // without a single step of the game.
    game.Host().api->SubmitCommand(new cPosTargetCommand(200, 1, 5, 6, 7));
    ASSERT_EQ(world.trace.size(), 1u);
    EXPECT_EQ(world.trace[0], "0 orders 200 type 1 target 1 (5,6,7) entity - float 0 user 1");
}

TEST(PlayerCommands, InAGameACommandRunsOnEveryPeerAtTheTurnThatCarriesIt)
{
    cFakeGame game(3);
    game.Start();
    game.CountFrames();
    game.RunUntil([&] { return game.frames[2].size() >= 2; });
    game.peers[2]->api->SubmitCommand(new cSimpleCommand(201, 24));
    // Submitting only queues the command, even on the peer that gives it; running it there early
    // would set that peer apart from the others.
    EXPECT_TRUE(game.peers[2]->world.trace.empty()) << "not before its turn";
    game.RunUntil([&] { return !game.peers[0]->world.trace.empty() && !game.peers[2]->world.trace.empty(); });
    // Whole traces are compared with the host's, so the text and the order of the entries must
    // agree on every peer.
    for (auto& peer : game.peers)
        EXPECT_EQ(peer->world.trace, game.peers[0]->world.trace);
}

TEST(PlayerCommands, AClientsRecordClaimingTheSetupDoesNotChangeTheSidesOnAnyPeer)
{
    // The host plays Insurgent; the client's record claims the setup with
    // Insurgent too, which would give it the host's squads.
    cFakeGame game(2);
    // Both players ask for side 1, Insurgent. In these tests squads numbered from 100 are Allied
    // and those from 200 Insurgent, so the squad numbers below show who ended up with which side.
    game.lobbySides = {1, 1};
    game.claimsSetup[1] = true;
    game.Start();
    game.CountFrames();
    game.RunUntil([&] { return game.frames[1].size() >= 2; });
    cMPApi& client = *game.peers[1]->api;
    // Of the three commands this one must be refused, since squad 201 belongs to the host's side;
    // 101 and 202 match their senders.
    client.SubmitCommand(new cSimpleCommand(201, 24));
    client.SubmitCommand(new cSimpleCommand(101, 24));
    game.peers[0]->api->SubmitCommand(new cSimpleCommand(202, 24));
    // Two orders on each peer are the ones that may run. The extra step after the wait gives a
    // third, wrongly accepted one the chance to show up.
    game.RunUntil([&] {
        for (auto& peer : game.peers)
            if (peer->world.trace.size() < 2)
                return false;
        return true;
    });
    game.Step();
    for (size_t i = 0; i < game.peers.size(); ++i)
    {
        SCOPED_TRACE(i);
        const cTestPeer& peer = *game.peers[i];
        // The search texts have a space on both sides of the number, so the number is matched as a
        // whole word of the trace line.
        const auto ordered = [&](const char* squad) {
            return std::count_if(peer.world.trace.begin(), peer.world.trace.end(),
                                 [&](const std::string& line) { return line.find(squad) != std::string::npos; });
        };
        EXPECT_EQ(ordered(" orders 101 "), 1) << "the client has the Allied squads";
        EXPECT_EQ(ordered(" orders 202 "), 1) << "the host the Insurgent ones";
        EXPECT_EQ(ordered(" orders 201 "), 0);
        // Each peer checks the command for itself, so the refusal appears once in every peer's
        // log. The size must hold before entry 0 is read.
        ASSERT_EQ(peer.progLog.size(), 1u);
        EXPECT_NE(peer.progLog[0].find("squad of another side"), std::string::npos) << peer.progLog[0];
        EXPECT_EQ(peer.world.trace, game.peers[0]->world.trace);
    }
}

TEST(PlayerCommands, WhatAPeerMayNotCommandIsRefusedWithOneLine)
{
    // The rows stand in pairs around the limits: command type 32 runs and 33 does not, formation 3
    // is the last and 4 is past the table. An infinite rotation is refused with the same words as
    // a bad position.
    const struct
    {
        const char* what;
        std::function<cGameMessage*()> make;
        int sender;
        const char* refusal; // null: it runs
    } cases[] = {
        {"own squad", [] { return new cSimpleCommand(200, 24); }, 1, nullptr},
        {"the other side's squad", [] { return new cSimpleCommand(100, 24); }, 1, "squad of another side"},
        {"a sender the game did not start with", [] { return new cSimpleCommand(200, 24); }, 5,
         "squad of another side"},
        {"the host's squad by the host", [] { return new cSimpleCommand(100, 24); }, 0, nullptr},
        {"command type 33", [] { return new cSimpleCommand(200, 33); }, 1, "no such command type"},
        {"command type 32", [] { return new cSimpleCommand(200, 32); }, 1, nullptr},
        {"movement style 4", [] { return new cMovementStyleCommand(200, 4); }, 1, "no such movement style"},
        {"formation -1", [] { return new cSetFormationCommand(200, 12, -1); }, 1, "no such formation"},
        {"formation past the table", [] { return new cSetFormationCommand(200, 12, 4); }, 1, "no such formation"},
        {"last formation", [] { return new cSetFormationCommand(200, 12, 3); }, 1, nullptr},
        {"a position that is no number", [] { return new cPosTargetCommand(200, 1, kNaN, 0, 0); }, 1,
         "position not finite"},
        {"an infinite rotation", [] { return new cPosRotCommand(200, 26, 0, 0, 0, kInfinity); }, 1,
         "position not finite"},
        {"an object block of no registered kind", [] { return new cCommandMessage; }, 1, "no such kind"},
    };
    for (const auto& c : cases)
    {
        // A new bench for each row, so its log and trace hold the result of that one message.
        cRunnerBench bench;
        bench.Run(c.make(), c.sender);
        if (c.refusal)
        {
            ASSERT_EQ(bench.log.size(), 1u) << c.what;
            EXPECT_NE(bench.log[0].find(c.refusal), std::string::npos) << c.what << ": " << bench.log[0];
            // A refused message must leave the world untouched as well as write its line.
            EXPECT_TRUE(bench.world.trace.empty()) << c.what;
        }
        else
        {
            EXPECT_TRUE(bench.log.empty()) << c.what;
            EXPECT_EQ(bench.world.trace.size(), 1u) << c.what;
        }
    }
}

TEST(PlayerCommands, AGoneSquadIgnoresItsCommandAndAGoneTargetLeavesTheTypeWithNoTarget)
{
    cRunnerBench bench;
    bench.Run(new cSimpleCommand(999, 24), 1);
    EXPECT_TRUE(bench.world.trace.empty());
    EXPECT_TRUE(bench.log.empty()) << "no refusal: the squad is simply gone";
    // Here 999 is the target and not the squad. Squad 200 exists, so it still gets the order, with
    // type 7, target 0 and no entity.
    bench.Run(new cEntityTargetCommand(200, 7, 999), 1);
    ASSERT_EQ(bench.world.trace.size(), 1u);
    EXPECT_EQ(bench.world.trace[0], "0 orders 200 type 7 target 0 (0,0,0) entity - float 0 user 1");
}

TEST(PlayerCommands, FormationAndMovementStyleLeaveTheOrdersAlone)
{
    cRunnerBench bench;
    bench.Run(new cSetFormationCommand(200, 12, 2), 1);
    bench.Run(new cMovementStyleCommand(200, 3), 1);
    // The exact list also shows that neither command left an "orders" entry.
    EXPECT_EQ(bench.world.trace, (std::vector<std::string>{"0 formation 200 2", "0 style 200 3"}));
}

TEST(GameMessages, ARegisteredObjectBlockRunsAndOneThatDoesNotReadIsRefused)
{
    // A minimal command object: Read takes four bytes from the block and Execute passes them on as
    // a movement style, so the trace shows what was read.
    struct cProbe : public cNetCommand
    {
        void Read(cReadCursor& block) override { value = block.ReadI32(); }
        void Execute(cCommandExecutor& executor) override { executor.SetMovementStyle(200, value); }
        int32_t value = 0;
    };
    // Build has to come before Instance is used to register the kind.
    cNetCommandManager::Build();
    cNetCommandManager::Instance()->Register(5, [] { return std::unique_ptr<cNetCommand>(new cProbe); });
    cRunnerBench bench;
    auto* block = new cCommandMessage;
    block->kind = 5;
    // Read as a little-endian 32-bit number these four bytes are 2, the style expected in the
    // trace.
    block->data = {2, 0, 0, 0};
    bench.Run(block, 1);
    auto* shortBlock = new cCommandMessage;
    shortBlock->kind = 5;
    // One byte is too few for ReadI32, so the block must be refused before Execute is reached.
    shortBlock->data = {2};
    bench.Run(shortBlock, 1);
    // Done before the checks, because a failing ASSERT leaves the test at once and the manager
    // would stay behind for later tests.
    cNetCommandManager::Destroy();
    EXPECT_EQ(bench.world.trace, std::vector<std::string>{"0 style 200 2"});
    ASSERT_EQ(bench.log.size(), 1u);
    EXPECT_NE(bench.log[0].find("not an object of its kind"), std::string::npos);
}

TEST(GameMessages, AChatLineShowsOnlyAsPlainTextInItsSendersName)
{
    // "<Blue> " is 7 characters, so this line is exactly kMaxChatLine long and one more character
    // must be refused. The string has to outlive the table, which keeps a pointer into it.
    const std::string longest = "<Blue> " + std::string(cGameMessageRunner::kMaxChatLine - 7, 'x');
    // A line must open with its sender's name in angle brackets and a space. Each #, quote and tab
    // becomes one space, so the # after "<Blue> " leaves two spaces there. The local sender's line
    // needs no name.
    const struct
    {
        std::string line;
        int sender;
        const char* shown; // null: refused
    } cases[] = {
        {"<Blue> go left", 1, "<Blue> go left"},
        {"<Red> go left", 1, nullptr},
        {"<Blue>go left", 1, nullptr},
        {"<Blue> #c255,0,0#\"red\"\ttab", 1, "<Blue>  c255,0,0  red  tab"},
        {longest, 1, longest.c_str()},
        {longest + "x", 1, nullptr},
        {"anything", cGameMessageRunner::kLocalSender, "anything"},
    };
    for (const auto& c : cases)
    {
        cRunnerBench bench;
        bench.Run(new cInGameChatMessage(CString(c.line.c_str())), c.sender);
        if (c.shown)
            EXPECT_EQ(bench.world.chat, std::vector<std::string>{c.shown}) << c.line;
        else
        {
            EXPECT_TRUE(bench.world.chat.empty()) << c.line;
            // A refused chat line is reported once in the log and never reaches the chat.
            EXPECT_EQ(bench.log.size(), 1u) << c.line;
        }
    }
}

TEST(GameMessages, ATestMessageWritesItsValueAndTheTime)
{
    cRunnerBench bench;
    bench.Run(new cTestMessage(-17), 1);
    // 4242 is the fixed time the bench gives its runner, and the value keeps its sign.
    EXPECT_EQ(bench.log, std::vector<std::string>{"-17 4242"});
}
