// Session packets byte for byte, and the refusal of malformed ones.
#include "Common/Network/Commands.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/SessionPacket.h"
#include "Common/Network/SystemMessages.h"

#include <gtest/gtest.h>

using namespace Network;

namespace
{
// Turn 7 from client 3: one cSimpleCommand (squad 42, type 5) for everyone,
// with the acknowledgement of frame 6 behind it.
const tByteVector kTurnPacket7 = {0x01, 0x07, 0x0E, 0x00, 0x03, 0x01, 0x00, 0xFF,
                                  0x13, 0x2A, 0x00, 0x00, 0x00, 0x05, 0x0F, 0x06};
// The frame 7 another client receives, with the server's acknowledgement of its own turn 7.
const tByteVector kFramePacket7 = {0x01, 0x07, 0x03, 0x01, 0x00, 0xFF, 0x13, 0x2A, 0x00,
                                   0x00, 0x00, 0x05, 0xFF, 0x01, 0x00, 0x0F, 0x07};

// Wraps one newly allocated message in a one-element list, the form both builders take for what
// follows the units: the acknowledgements of a turn or the batch of a frame.
std::vector<cMessageRef> Messages(cNetworkMessage* message)
{
    std::vector<cMessageRef> list;
    list.emplace_back(message);
    return list;
}
} // namespace

TEST(SessionPacket, TheWorkedTurnAndFramePacketsMatchByteForByte)
{
    std::vector<tTargetedMessage> entries;
    entries.push_back({kEveryone, cMessageRef(new cSimpleCommand(42, 5))});
    // The end offset at bytes 2 and 3 is low byte first: 0x0E is 14, where the unit stops (4
    // header bytes plus 10 for sender 3, count 1, target 0xFF, type 19, squad 42 and command type
    // 5). The acknowledgement, type 15 and frame 6, fills bytes 14 and 15.
    const tByteVector turn = BuildTurnPacket(7, 3, entries, Messages(new cFACK(6)));
    EXPECT_EQ(turn, kTurnPacket7);

    const tTurnPacket parsed = ParseTurnPacket(turn.data(), turn.size());
    EXPECT_EQ(parsed.turn, 7);
    EXPECT_EQ(parsed.unit.senderId, 3);
    ASSERT_EQ(parsed.unit.entries.size(), 1u);
    EXPECT_EQ(parsed.unit.entries[0].target, kEveryone);
    const auto* command = static_cast<const cSimpleCommand*>(parsed.unit.entries[0].message.Get());
    EXPECT_EQ(command->GetType(), 19);
    EXPECT_EQ(command->squadId, 42);
    EXPECT_EQ(command->commandType, 5);
    ASSERT_EQ(parsed.trailing.size(), 1u);
    EXPECT_EQ(static_cast<const cFACK*>(parsed.trailing[0].Get())->frame, 6);

    // The sender's unit goes into the frame as the bytes that were parsed, not re-encoded: the
    // 2-byte header and the 10-byte unit make 12. The batch then adds the marker 0xFF, a two-byte
    // count of 1 and the message.
    const tByteVector frame = BuildFramePacket(7, {parsed.senderUnit}, Messages(new cFACK(7)));
    EXPECT_EQ(frame, kFramePacket7);
    // With an empty batch the marker and its count are left out too, so the frame stops after
    // those 12 bytes.
    const tByteVector withoutBatch = BuildFramePacket(7, {parsed.senderUnit}, {});
    EXPECT_EQ(withoutBatch, tByteVector(kFramePacket7.begin(), kFramePacket7.begin() + 12));

    const tFramePacket read = ParseFramePacket(frame.data(), frame.size());
    EXPECT_EQ(read.frame, 7);
    ASSERT_EQ(read.units.size(), 1u);
    EXPECT_EQ(read.units[0].senderId, 3);
    ASSERT_EQ(read.batch.size(), 1u);
    EXPECT_EQ(read.batch[0]->GetType(), 15);
}

TEST(SessionPacket, TurnWithoutAcknowledgementsRunsItsUnitToTheEnd)
{
    // With nothing behind the unit, the end offset is written as 0, which the parser takes as "up
    // to the end of the packet". An empty entry list still leaves a unit of three bytes, the
    // sender and a zero count.
    const tByteVector turn = BuildTurnPacket(255, 1, {}, {});
    EXPECT_EQ(turn, (tByteVector{0x01, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x00}));
    const tTurnPacket parsed = ParseTurnPacket(turn.data(), turn.size());
    EXPECT_EQ(parsed.senderUnit, (tByteVector{0x01, 0x00, 0x00}));
    EXPECT_TRUE(parsed.trailing.empty());

    // A frame without units or batch is just its kind and number, and parses as an empty frame
    // instead of being refused.
    const tByteVector bare = BuildFramePacket(0, {}, {});
    EXPECT_EQ(bare, (tByteVector{0x01, 0x00}));
    EXPECT_TRUE(ParseFramePacket(bare.data(), bare.size()).units.empty());
}

TEST(SessionPacket, SystemPacketCarriesSequenceAndMessage)
{
    // Kind 0, sequence 9 and type 12 come first, then the three values as four bytes each, low
    // byte first: 15 bytes in all.
    const tByteVector bytes = BuildSystemPacket(9, cChangePar(1, 2, 3));
    EXPECT_EQ(bytes, (tByteVector{0, 9, 12, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
    const tSystemPacket packet = ParseSystemPacket(bytes.data(), bytes.size());
    EXPECT_EQ(packet.sequence, 9);
    EXPECT_EQ(packet.message->GetType(), 12);
}

TEST(SessionPacket, MalformedPacketsAreRefused)
{
    const struct
    {
        const char* what;
        int kind; // 0 system, 1 turn, 2 frame
        // In "turn unit cut by the end offset" the missing bytes are in the packet, but offset 9
        // ends the unit right after type 19, so the parser must not read on. In "frame batch unit
        // 0x80" the byte is neither an accepted sender id nor the 0xFF that opens a batch.
        tByteVector bytes;
    } cases[] = {
        {"empty system packet", 0, {}},
        {"system packet without type", 0, {0, 1}},
        {"system packet of kind 1", 0, {1, 1, 8}},
        {"system message with bytes behind", 0, {0, 1, 8, 0}},
        {"system message of type 99", 0, {0, 1, 99}},
        {"turn header cut", 1, {1, 7, 0}},
        {"turn end offset past the packet", 1, {1, 7, 0x40, 0, 3, 0, 0}},
        {"turn end offset inside the header", 1, {1, 7, 2, 0, 3, 0, 0}},
        {"turn count past the unit", 1, {1, 7, 0, 0, 3, 5, 0, 0xFF, 13}},
        {"turn unit longer than its count", 1, {1, 7, 0, 0, 3, 0, 0, 0xFF}},
        {"turn unit cut by the end offset", 1, {1, 7, 9, 0, 3, 1, 0, 0xFF, 19, 42, 0, 0, 0, 5}},
        {"turn sender id 128", 1, {1, 7, 0, 0, 128, 0, 0}},
        {"turn trailing garbage", 1, {1, 7, 7, 0, 3, 0, 0, 0x0F}},
        {"frame unit cut", 2, {1, 7, 3, 1, 0, 0xFF, 19, 42}},
        {"frame batch count past the end", 2, {1, 7, 0xFF, 5, 0, 15, 1}},
        {"frame bytes after the batch", 2, {1, 7, 0xFF, 1, 0, 15, 1, 3, 0, 0}},
        {"frame unit with type above 26", 2, {1, 7, 3, 1, 0, 0xFF, 30}},
        {"frame batch unit 0x80", 2, {1, 7, 0x80, 1, 0, 15}},
    };
    for (const auto& c : cases)
    {
        // The first case is an empty vector, whose data() may be null, so the size has to be
        // checked before a byte is read.
        const uint8_t* data = c.bytes.data();
        const size_t size = c.bytes.size();
        if (c.kind == 0)
            EXPECT_THROW(ParseSystemPacket(data, size), cMalformedData) << c.what;
        else if (c.kind == 1)
            EXPECT_THROW(ParseTurnPacket(data, size), cMalformedData) << c.what;
        else
            EXPECT_THROW(ParseFramePacket(data, size), cMalformedData) << c.what;
    }
}
