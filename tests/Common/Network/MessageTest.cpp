// The 27 message kinds: round trips, exact layouts, reference counts and the
// refusal of malformed bodies.
#include "Common/Network/ByteCursor.h"
#include "Common/Network/ClientInfo.h"
#include "Common/Network/Commands.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/SystemMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Network;
using tBytes = std::vector<uint8_t>;

namespace
{
// Writes the type byte first and the body after it, the order CreateMessage reads them back in.
// cFACK(7) gives 0F 07.
tBytes Encode(const cNetworkMessage& message)
{
    tBytes bytes;
    cWriteCursor cursor(bytes);
    message.WriteType(cursor);
    message.Write(cursor);
    return bytes;
}

// The caller owns the one reference the new record starts with, and either hands it to a
// cMessageRef or releases it. Without setup, HasSetup and the four setup fields stay as the
// constructor left them.
cVantrelClientInfo* MakeInfo(const char* name, bool withSetup)
{
    auto* info = new cVantrelClientInfo;
    info->SetName(name);
    info->Ready = 1;
    info->ClientId = 3;
    info->SetVersion("1.04");
    if (withSetup)
    {
        info->HasSetup = 1;
        info->SetupValue = 0x01020304;
        info->SetLevelName("Ridge");
        info->LobbyValue = 9;
        info->Side = 2;
    }
    return info;
}

// One filled message of every kind, indexed by type id.
std::vector<std::function<cNetworkMessage*()>> AllKinds()
{
    // The position in this list is the type id the round-trip test expects, so a new kind must go
    // in at its own id. Each entry is a factory, so every call makes a separate object with its
    // own reference count.
    return {
        [] { return new cNetworkMessage; },
        [] {
            auto* init = new cGameClientInit(4);
            // One entry has a record and the other has none, so the round trip covers both forms
            // of an entry.
            init->AddEntry(1, MakeInfo("Ann", true));
            init->AddEntry(2, nullptr);
            return init;
        },
        [] { return new cGameClientAdded(5); },
        [] { return new cGameClientDropped(6); },
        [] { return new cKicked(0xDEADBEEF); },
        [] { return new cGameSessionStarted; },
        [] {
            // The local reference goes away when the lambda returns. The record survives because
            // the message takes a reference of its own.
            cMessageRef info(MakeInfo("Bo", false));
            return new cSetAuxiliaryClientInfo(info.Get(), 7);
        },
        [] { return MakeInfo("Cy", true); },
        [] { return new cACK; },
        [] { return new cClientClose; },
        [] { return new cSysChat(2, "hello", 5); },
        [] { return new cSysStat(1.5f, -2.25f); },
        [] { return new cChangePar(300, 4, 10); },
        [] { return new cPing; },
        [] { return new cPause(1); },
        [] { return new cFACK(200); },
        [] { return new cTestMessage(-17); },
        [] {
            auto* block = new cCommandMessage;
            block->kind = 3;
            block->data = {9, 8, 7};
            return block;
        },
        [] { return new cCommand(11, 2); },
        [] { return new cSimpleCommand(42, 5); },
        [] { return new cSetFormationCommand(42, 6, 3); },
        [] { return new cPosTargetCommand(42, 1, 10.5f, -3.0f, 0.25f); },
        [] { return new cPosRotCommand(42, 1, 1.0f, 2.0f, 3.0f, 1.5f); },
        [] { return new cMovementStyleCommand(42, 3); },
        [] { return new cEntityTargetCommand(42, 7, 1234); },
        [] {
            auto* check = new cSyncCheck;
            // The length must be the stream part plus whole entity parts, here exactly one, or
            // reading it back is refused.
            check->snapshot.assign(cSyncCheck::kStreamBytes + cSyncCheck::kEntityBytes, 0);
            // A nonzero byte makes a lost or zero-filled snapshot show up in the comparison.
            check->snapshot[3] = 9;
            return check;
        },
        [] { return new cInGameChatMessage("gg"); },
    };
}
} // namespace

TEST(NetworkMessage, EveryKindRoundTripsThroughTheFactory)
{
    const auto kinds = AllKinds();
    // This has to stop the test, because the loop indexes the list up to kMessageKindCount and a
    // shorter list would be read past its end.
    ASSERT_EQ(kinds.size(), size_t(kMessageKindCount));
    for (int type = 0; type < kMessageKindCount; ++type)
    {
        cMessageRef original(kinds[type]());
        EXPECT_EQ(original->GetType(), type);
        // The encoded bytes stand in for a field-by-field comparison: the message read back and
        // the copied one must both encode to exactly these bytes.
        const tBytes bytes = Encode(*original.Get());
        cReadCursor cursor(bytes.data(), bytes.size());
        cMessageRef copy(CreateMessage(cursor));
        EXPECT_EQ(copy->GetType(), type);
        EXPECT_EQ(copy->RefCount(), 1);
        // A reader that takes fewer bytes than the writer produced would pass the type check but
        // leave a remainder here.
        EXPECT_EQ(cursor.Remaining(), 0u) << "type " << type;
        EXPECT_EQ(Encode(*copy.Get()), bytes) << "type " << type;

        cMessageRef fresh(CreateMessageOfType(type));
        fresh->CopyFrom(*original.Get());
        // CopyFrom must carry over the contents but not the reference count, which belongs to the
        // object itself.
        EXPECT_EQ(fresh->RefCount(), 1);
        EXPECT_EQ(Encode(*fresh.Get()), bytes) << "copy of type " << type;
    }
    // Ids run from 0 to 26, so 27 is the first unknown one. Here it gives null, whereas
    // CreateMessage throws for the same type byte.
    EXPECT_EQ(CreateMessageOfType(27), nullptr);
}

TEST(NetworkMessage, BodiesHaveTheirExactLayouts)
{
    // The expected bytes are written out by hand, since a round trip alone would not notice a
    // change made to writer and reader alike. Multi-byte values go lowest byte first: 0x01020304
    // becomes 4, 3, 2, 1, and 1.0f becomes 0, 0, 0x80, 0x3F.
    const struct
    {
        std::function<cNetworkMessage*()> make;
        tBytes bytes;
    } cases[] = {
        {[] { return new cFACK(7); }, {0x0F, 0x07}},
        {[] { return new cSysChat(3, "", 0); }, {0x0A, 3, 0, 0, 0, 0}},
        {[] { return new cGameClientInit(0); }, {0x01, 0, 0}},
        {[] { return new cKicked(0x01020304); }, {0x04, 4, 3, 2, 1}},
        {[] { return new cSimpleCommand(42, 5); }, {19, 42, 0, 0, 0, 5}},
        {[] { return new cMovementStyleCommand(-1, 2); }, {23, 0xFF, 0xFF, 0xFF, 0xFF, 2}},
        {[] { return new cSetFormationCommand(1, 2, 3); }, {20, 1, 0, 0, 0, 2, 3, 0, 0, 0}},
        {[] { return new cEntityTargetCommand(1, 2, 3); }, {24, 1, 0, 0, 0, 2, 3, 0, 0, 0}},
        {[] { return new cPosTargetCommand(1, 2, 1.0f, 0, 0); },
         {21, 1, 0, 0, 0, 2, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}},
        {[] { return new cInGameChatMessage("ok"); }, {26, 'o', 'k', 0}},
        {[] { return MakeInfo("A", false); }, {7, 'A', 0, 1, 3, 0, 0, 0, '1', '.', '0', '4', 0, 0}},
    };
    for (const auto& c : cases)
    {
        cMessageRef message(c.make());
        EXPECT_EQ(Encode(*message.Get()), c.bytes) << int(message->GetType());
    }
    // One type byte, a four-byte id, one more byte and four floats: 1 + 4 + 1 + 16 = 22.
    EXPECT_EQ(Encode(cPosRotCommand()).size(), 22u);

    // CreateMessage reads one message and leaves what follows, so the extra 0xAA stays in the
    // cursor and is not an error at this level.
    const tBytes fack = {0x0F, 0x07, 0xAA};
    cReadCursor cursor(fack.data(), fack.size());
    cMessageRef read(CreateMessage(cursor));
    EXPECT_EQ(static_cast<cFACK*>(read.Get())->frame, 7);
    EXPECT_EQ(cursor.Remaining(), 1u);
}

TEST(NetworkMessage, DescriptionWithoutSetupReadsBackDefaultsAndCutsLongTexts)
{
    cMessageRef info(MakeInfo("Dee", false));
    const tBytes bytes = Encode(*info.Get());
    cReadCursor cursor(bytes.data(), bytes.size());
    cMessageRef read(CreateMessage(cursor));
    const auto& copy = static_cast<const cVantrelClientInfo&>(*read.Get());
    EXPECT_STREQ(copy.Name, "Dee");
    EXPECT_EQ(copy.HasSetup, 0);
    EXPECT_EQ(copy.SetupValue, 0u);
    EXPECT_TRUE(copy.LevelName.IsEmpty());

    tBytes longName = {7};
    longName.insert(longName.end(), 300, 'x');
    // The first zero ends the name, the next five are Ready and the four bytes of ClientId, then
    // come the version "v" with its terminator and a zero setup flag. The 300-character name is
    // shortened to 256, not refused.
    longName.insert(longName.end(), {0, 0, 0, 0, 0, 0, 'v', 0, 0});
    cReadCursor longCursor(longName.data(), longName.size());
    cMessageRef cut(CreateMessage(longCursor));
    EXPECT_EQ(static_cast<const cVantrelClientInfo&>(*cut.Get()).Name.GetLength(), 256);

    // Reading builds a new object, so absent setup fields have defaults there. Copying into an
    // existing object differs: what it held before stays.
    cVantrelClientInfo target;
    target.SetupValue = 77;
    cMessageRef withoutSetup(MakeInfo("Eve", false));
    target.CopyFrom(*withoutSetup.Get());
    EXPECT_EQ(target.SetupValue, 77u) << "setup fields are copied only when present";
}

TEST(NetworkMessage, AuxiliaryInfoCarriesItsRecordsReferences)
{
    cVantrelClientInfo* record = MakeInfo("Fay", false);
    const int before = record->RefCount();
    // Each reference on the wrapper is matched by one on the record. Construction gives before +
    // 1, AddRef gives before + 2, and the two releases bring it back to before.
    auto* wrapper = new cSetAuxiliaryClientInfo(record, 3);
    EXPECT_EQ(record->RefCount(), before + 1);
    wrapper->AddRef();
    EXPECT_EQ(record->RefCount(), before + 2);
    wrapper->Release();
    wrapper->Release(); // deletes the wrapper
    EXPECT_EQ(record->RefCount(), before);
    // Gives up the reference from MakeInfo, which no cMessageRef holds in this test.
    record->Release();
}

TEST(NetworkMessage, MalformedBodiesAreRefused)
{
    // Where a case tests one rule, the rest of its bytes are well formed. The chat nested in the
    // auxiliary info is a complete empty chat, so it is refused for its type and not for being cut
    // short.
    const struct
    {
        const char* what;
        tBytes bytes;
    } cases[] = {
        {"nothing at all", {}},
        {"type 27", {27}},
        {"type 255", {0xFF, 1, 2, 3}},
        {"truncated FACK", {15}},
        {"truncated kick value", {4, 1, 2, 3}},
        {"client count 128", {1, 0, 128}},
        {"client count 200 with nothing behind", {1, 0, 200}},
        {"record flag 2", {1, 0, 1, 5, 2}},
        {"nested record of type 8", {1, 0, 1, 5, 1, 8}},
        {"nested record truncated", {1, 0, 1, 5, 1, 7, 'a', 0, 1}},
        {"auxiliary info with a chat inside", {6, 3, 10, 0, 0, 0, 0, 0}},
        {"unterminated name", {7, 'a', 'b'}},
        {"unterminated version", {7, 0, 1, 0, 0, 0, 0, 'v'}},
        {"setup truncated", {7, 0, 1, 0, 0, 0, 0, 0, 1, 1, 2}},
        {"chat length past the frame", {10, 1, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}},
        {"chat length one too long", {10, 1, 3, 0, 0, 0, 'x', 'y'}},
        {"truncated stat", {11, 0, 0, 0x80, 0x3F, 0}},
        {"truncated rate change", {12, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"block shorter than its header", {17, 1, 0, 0, 0, 4, 0, 0, 0}},
        {"block past the frame", {17, 1, 0, 0, 0, 20, 0, 0, 0, 1}},
        {"negative snapshot length", {25, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"snapshot past the frame", {25, 82, 0, 0, 0, 1, 2}},
        {"snapshot that ends inside an entity pair", [] {
             tBytes bytes = {25, 77, 0, 0, 0};
             // The 77 promised bytes are all present, so the refusal has to come from the rule on
             // snapshot sizes and not from the frame's end.
             bytes.resize(bytes.size() + 77);
             return bytes;
         }()},
        {"unterminated chat", {26, 'h', 'i'}},
        {"truncated command", {19, 42, 0, 0}},
        {"truncated position", {21, 42, 0, 0, 0, 1, 0, 0, 0x80}},
        {"truncated entity target", {24, 42, 0, 0, 0, 1, 7}},
    };
    for (const auto& c : cases)
    {
        // For the empty case data() may be null, so the cursor must check the size before it reads
        // the type byte.
        cReadCursor cursor(c.bytes.data(), c.bytes.size());
        EXPECT_THROW(CreateMessage(cursor), cMalformedData) << c.what;
        // Even after a refusal the cursor may stand at the end of the bytes but not beyond it.
        EXPECT_LE(cursor.Position(), c.bytes.data() + c.bytes.size()) << c.what;
    }
}

TEST(ByteCursor, WritesRefuseToGrowPastTheFrameLimit)
{
    tBytes out;
    cWriteCursor cursor(out, 4);
    // Fills the limit of four exactly, which is still allowed. The next byte throws and must leave
    // the output at four bytes.
    cursor.WriteU32(1);
    EXPECT_THROW(cursor.WriteU8(0), cFrameTooLong);
    EXPECT_EQ(out.size(), 4u);

    cSyncCheck huge;
    // The snapshot alone is as long as kMaxFrameBody, and its four-byte length comes on top, so
    // the cursor's default limit must stop it.
    huge.snapshot.resize(kMaxFrameBody);
    tBytes frame;
    cWriteCursor frameCursor(frame);
    EXPECT_THROW(huge.Write(frameCursor), cFrameTooLong);
}
