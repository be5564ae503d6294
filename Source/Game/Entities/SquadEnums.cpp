/*
 * Turns squad enumerations into value lists given out as text. Two of them pair explicit numbers
 * with labels in a table, while the other two number their labels by position, starting at 0.
 */
#include "Game/Entities/SquadEnums.h"

#include <iterator>

namespace
{
// Only the mount states are listed, in the order 0, 2, 4, 1; the mask and the member flags from 8
// upwards are left out.
constexpr cEnumEntry kSquadStatuses[] = {
    {cSquadStatusEnum::eIdle, "Idle"},
    {cSquadStatusEnum::eMounted, "Mounted"},
    {cSquadStatusEnum::eUnmounting, "Unmounting"},
    {cSquadStatusEnum::eMounting, "Mounting"},
};
constexpr cEnumEntry kAIModes[] = {
    {cAIModeEnum::eAssault, "\"Assault\""},
    {cAIModeEnum::eFireAtWillHold, "\"Fire at will, Hold Position\""},
    {cAIModeEnum::eFireAtWillChase, "\"Fire at will, Chase\""},
    {cAIModeEnum::eReturnFireHold, "\"Return Fire, Hold Position\""},
    {cAIModeEnum::eReturnFireChase, "\"Return Fire, Chase\""},
};
// Position is value, so the order must follow eAggressionLevel: "CAUTIOUS" at position 2 is
// eCautious.
constexpr const char* kAggressionLevelNames[] = {"AGGRESSIVE", "DEFENSIVE", "CAUTIOUS"};
constexpr const char* kHelpReasonNames[] = {"Fight", "Enemy Detected", "Damage Taken"};
} // namespace

CString cSquadStatusEnum::GetText() const { return MakeValuedEnumText(kSquadStatuses); }

CString cAggressionLevelEnum::GetText() const
{
    return MakeNumberedEnumText(kAggressionLevelNames, int(std::size(kAggressionLevelNames)), true);
}

CString cAIModeEnum::GetText() const { return MakeValuedEnumText(kAIModes); }

CString cHelpReasonEnum::GetText() const
{
    return MakeNumberedEnumText(kHelpReasonNames, int(std::size(kHelpReasonNames)), true);
}
