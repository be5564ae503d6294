// Wire forms of the player commands, type ids 18 to 24.
//
// A player command names a squad by its entity id and carries an AI command
// type and, per kind, a target. The body sizes are exact (5, 9, 17, 21, 5
// and 9 bytes): a reader that consumed a different number would misread
// every following message of its packet. What executing one does belongs
// to the game: every kind runs through the context's one overload for
// commands, which tells the kinds apart by type id.
#pragma once

#include "Common/Network/NetworkMessage.h"

// 18: the family's root; carries nothing on the wire.
class cCommand : public tMessageKind<cCommand, 18, tRunsInContext<cCommand>>
{
public:
    cCommand(int32_t squadId = 0, uint8_t commandType = 0) : squadId(squadId), commandType(commandType) {}
    virtual const char* ClassTag() const { return "NULL"; }
    void SetSquadId(int32_t id) { squadId = id; }
    int32_t GetSquadId() const { return squadId; }
    void SetCommandType(uint8_t type) { commandType = type; }
    uint8_t GetCommandType() const { return commandType; }
    void CopyFields(const cCommand& other) { CopyHead(other); }

    // Squad id and command type, the opening of every command body.
    void ReadHead(Network::cReadCursor& cursor);
    void WriteHead(Network::cWriteCursor& cursor) const;
    void CopyHead(const cCommand& other);

    int32_t squadId;
    uint8_t commandType;
};

// 19: a command with no target.
class cSimpleCommand : public tMessageKind<cSimpleCommand, 19, cCommand>
{
public:
    cSimpleCommand(int32_t squadId = 0, uint8_t commandType = 0) : tMessageKind(squadId, commandType) {}
    const char* ClassTag() const override { return "SCMD"; }
    void CopyFields(const cSimpleCommand& other) { CopyHead(other); }
    void Read(Network::cReadCursor& cursor) override { ReadHead(cursor); }
    void Write(Network::cWriteCursor& cursor) const override { WriteHead(cursor); }
};

// 20: a formation by its index in the game's formation table.
class cSetFormationCommand : public tMessageKind<cSetFormationCommand, 20, cCommand>
{
public:
    cSetFormationCommand(int32_t squadId = 0, uint8_t commandType = 0, int32_t formation = 0);
    const char* ClassTag() const override { return "FCMD"; }
    void CopyFields(const cSetFormationCommand& other);
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    int32_t formation;
};

// 21: a command with a position target.
class cPosTargetCommand : public tMessageKind<cPosTargetCommand, 21, cCommand>
{
public:
    cPosTargetCommand(int32_t squadId = 0, uint8_t commandType = 0, float x = 0, float y = 0, float z = 0);
    const char* ClassTag() const override { return "PCMD"; }
    void CopyFields(const cPosTargetCommand& other);
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    float x, y, z;
};

// 22: a position target and a rotation.
class cPosRotCommand : public tMessageKind<cPosRotCommand, 22, cCommand>
{
public:
    cPosRotCommand(int32_t squadId = 0, uint8_t commandType = 0, float x = 0, float y = 0, float z = 0,
                   float rotation = 0);
    const char* ClassTag() const override { return "PRCM"; }
    void CopyFields(const cPosRotCommand& other);
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    float x, y, z, rotation;
};

// 23: the squad's movement style, carried in the command type byte.
class cMovementStyleCommand : public tMessageKind<cMovementStyleCommand, 23, cCommand>
{
public:
    cMovementStyleCommand(int32_t squadId = 0, uint8_t style = 0) : tMessageKind(squadId, style) {}
    const char* ClassTag() const override { return "SCMD"; }
    void CopyFields(const cMovementStyleCommand& other) { CopyHead(other); }
    void Read(Network::cReadCursor& cursor) override { ReadHead(cursor); }
    void Write(Network::cWriteCursor& cursor) const override { WriteHead(cursor); }
};

// 24: a command aimed at an entity.
class cEntityTargetCommand : public tMessageKind<cEntityTargetCommand, 24, cSimpleCommand>
{
public:
    cEntityTargetCommand(int32_t squadId = 0, uint8_t commandType = 0, int32_t entityId = 0);
    const char* ClassTag() const override { return "ECMD"; }
    void CopyFields(const cEntityTargetCommand& other);
    void Read(Network::cReadCursor& cursor) override;
    void Write(Network::cWriteCursor& cursor) const override;

    int32_t entityId;
};
