// Bodies of the player commands.
#include "Common/Network/Commands.h"
#include "Common/Network/ByteCursor.h"

// Reads, writes and copies the bodies of the player commands. A body opens with a 5-byte head, the
// 4-byte squad id and then the command type byte, and the fields of its kind follow. Each Read
// takes its fields in the order and widths in which the matching Write puts them, so a change to
// one needs the same change in the other.
void cCommand::ReadHead(Network::cReadCursor& cursor)
{
    squadId = cursor.ReadI32();
    commandType = cursor.ReadU8();
}

void cCommand::WriteHead(Network::cWriteCursor& cursor) const
{
    cursor.WriteI32(squadId);
    cursor.WriteU8(commandType);
}

// Copies only the two shared fields. The CopyFields of a kind calls this and then copies its own
// target, so a new field must be added there too or copies will lack it.
void cCommand::CopyHead(const cCommand& other)
{
    squadId = other.squadId;
    commandType = other.commandType;
}

cSetFormationCommand::cSetFormationCommand(int32_t squadId, uint8_t commandType, int32_t formation)
    : tMessageKind(squadId, commandType), formation(formation)
{
}

void cSetFormationCommand::CopyFields(const cSetFormationCommand& other)
{
    CopyHead(other);
    formation = other.formation;
}

void cSetFormationCommand::Read(Network::cReadCursor& cursor)
{
    ReadHead(cursor);
    formation = cursor.ReadI32();
}

// Nine bytes go out: the head's 5 and 4 for the formation.
void cSetFormationCommand::Write(Network::cWriteCursor& cursor) const
{
    WriteHead(cursor);
    cursor.WriteI32(formation);
}

cPosTargetCommand::cPosTargetCommand(int32_t squadId, uint8_t commandType, float x, float y, float z)
    : tMessageKind(squadId, commandType), x(x), y(y), z(z)
{
}

void cPosTargetCommand::CopyFields(const cPosTargetCommand& other)
{
    CopyHead(other);
    x = other.x;
    y = other.y;
    z = other.z;
}

// The order of the reads is the wire order: x, y and z start at body offsets 5, 9 and 13, and the
// body ends at 17.
void cPosTargetCommand::Read(Network::cReadCursor& cursor)
{
    ReadHead(cursor);
    x = cursor.ReadF32();
    y = cursor.ReadF32();
    z = cursor.ReadF32();
}

void cPosTargetCommand::Write(Network::cWriteCursor& cursor) const
{
    WriteHead(cursor);
    cursor.WriteF32(x);
    cursor.WriteF32(y);
    cursor.WriteF32(z);
}

cPosRotCommand::cPosRotCommand(int32_t squadId, uint8_t commandType, float x, float y, float z, float rotation)
    : tMessageKind(squadId, commandType), x(x), y(y), z(z), rotation(rotation)
{
}

void cPosRotCommand::CopyFields(const cPosRotCommand& other)
{
    CopyHead(other);
    x = other.x;
    y = other.y;
    z = other.z;
    rotation = other.rotation;
}

void cPosRotCommand::Read(Network::cReadCursor& cursor)
{
    ReadHead(cursor);
    x = cursor.ReadF32();
    y = cursor.ReadF32();
    z = cursor.ReadF32();
    rotation = cursor.ReadF32();
}

// The rotation goes last, at offset 17, which brings the body to 21 bytes.
void cPosRotCommand::Write(Network::cWriteCursor& cursor) const
{
    WriteHead(cursor);
    cursor.WriteF32(x);
    cursor.WriteF32(y);
    cursor.WriteF32(z);
    cursor.WriteF32(rotation);
}

cEntityTargetCommand::cEntityTargetCommand(int32_t squadId, uint8_t commandType, int32_t entityId)
    : tMessageKind(squadId, commandType), entityId(entityId)
{
}

void cEntityTargetCommand::CopyFields(const cEntityTargetCommand& other)
{
    CopyHead(other);
    entityId = other.entityId;
}

// The base class reads the head alone, so this override is what consumes the 4 bytes of the entity
// id and makes the body 9 bytes rather than 5.
void cEntityTargetCommand::Read(Network::cReadCursor& cursor)
{
    ReadHead(cursor);
    entityId = cursor.ReadI32();
}

void cEntityTargetCommand::Write(Network::cWriteCursor& cursor) const
{
    WriteHead(cursor);
    cursor.WriteI32(entityId);
}
