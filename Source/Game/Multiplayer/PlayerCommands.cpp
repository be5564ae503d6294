// Building, checking and running player commands.
#include "Game/Multiplayer/PlayerCommands.h"

#include "Common/Network/Commands.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/Multiplayer/GameServices.h"

#include <cmath>
#include <initializer_list>

namespace PlayerCommands
{
namespace
{
// The command types a command may carry: every one that has a name.
constexpr int kCommandTypesInUse = kCommandTypeCount - 1;

bool AllFinite(std::initializer_list<float> values)
{
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

bool HasCommandType(uint8_t typeId)
{
    // A movement style command keeps a style in its command type field, so the range of AI command
    // types does not apply to it.
    return typeId != cMovementStyleCommand::kTypeId;
}
} // namespace

void BuildAICommand(const cCommand& command, cCommandExecutor& executor, cAICommand& out)
{
    const int32_t type = command.GetCommandType();
    switch (command.GetType())
    {
    case cPosTargetCommand::kTypeId:
    {
        const auto& target = static_cast<const cPosTargetCommand&>(command);
        out = cAICommand(type, cCommandTarget(tVec3<float>{target.x, target.y, target.z}));
        return;
    }
    case cPosRotCommand::kTypeId:
    {
        const auto& target = static_cast<const cPosRotCommand&>(command);
        out = cAICommand(type, cCommandTarget(tVec3<float>{target.x, target.y, target.z}), target.rotation);
        return;
    }
    case cEntityTargetCommand::kTypeId:
    {
        const auto& target = static_cast<const cEntityTargetCommand&>(command);
        // The id is looked up when the order is built, which Execute does as the command runs, so
        // the target is whatever the executor finds under that id at that moment.
        out = cAICommand(type, cCommandTarget(executor.FindEntity(target.entityId)));
        return;
    }
    // Commands without a target of their own keep just the type.
    default: out = cAICommand(type); return;
    }
}

const char* Refusal(const cCommand& command, int formationCount)
{
    // The bound is one below kCommandTypeCount: with a count of 10, types up to 8 pass and 9 is
    // refused. This check comes first, so a command with both a bad type and a bad position is
    // refused for its type.
    const uint8_t typeId = command.GetType();
    if (HasCommandType(typeId) && command.GetCommandType() >= kCommandTypesInUse)
        return "no such command type";
    switch (typeId)
    {
    case cMovementStyleCommand::kTypeId:
        // Style 3 passes and 4 is refused.
        return command.GetCommandType() > kHighestMovementStyle ? "no such movement style" : nullptr;
    case cSetFormationCommand::kTypeId:
    {
        const int32_t formation = static_cast<const cSetFormationCommand&>(command).formation;
        // With five formations 0 to 4 pass; with a count of zero every formation is refused.
        return formation < 0 || formation >= formationCount ? "no such formation" : nullptr;
    }
    case cPosTargetCommand::kTypeId:
    {
        const auto& target = static_cast<const cPosTargetCommand&>(command);
        return AllFinite({target.x, target.y, target.z}) ? nullptr : "position not finite";
    }
    case cPosRotCommand::kTypeId:
    {
        const auto& target = static_cast<const cPosRotCommand&>(command);
        return AllFinite({target.x, target.y, target.z, target.rotation}) ? nullptr : "position not finite";
    }
    // Whether a target entity exists is not a ground for refusal; it is looked up only when the
    // command is executed.
    default: return nullptr;
    }
}

void Execute(const cCommand& command, cCommandExecutor& executor)
{
    const int32_t squadId = command.GetSquadId();
    int owner = 0;
    // The squad may have gone between the issue of the command and the turn that runs it, so this
    // is an ordinary case and is passed over silently.
    if (!executor.FindSquad(squadId, owner))
        return;
    switch (command.GetType())
    {
    // The plain base command carries no order. Without this case it would reach the default branch
    // and replace the squad's orders.
    case cCommand::kTypeId: return;
    case cSetFormationCommand::kTypeId:
        executor.SetFormation(squadId, static_cast<const cSetFormationCommand&>(command).formation);
        return;
    case cMovementStyleCommand::kTypeId: executor.SetMovementStyle(squadId, command.GetCommandType()); return;
    default:
    {
        cAICommand order;
        BuildAICommand(command, executor, order);
        // This must follow BuildAICommand, which assigns the whole object and would overwrite the
        // flag.
        order.SetIssuedByUser(true);
        executor.ReplaceOrders(squadId, order);
        return;
    }
    }
}
} // namespace PlayerCommands
