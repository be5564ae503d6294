/*
 * Builds the choice text for the event types from a table of names in which a name's index is its
 * type number.
 */
#include "Game/AI/GEQEventType.h"

#include <iterator>

namespace
{
// The names of the event types, in type order.
constexpr const char* kGEQEventTypeNames[] = {
    "SQUAD_COMMAND",    "ENEMY_BECOME_KNOWN", "ENEMY_APPEARED",     "ENEMY_DISAPPEARED",
    "ENEMY_SEEN_BY",    "ENEMY_UNSEEN_BY",    "UNIT_UNDER_ATTACK",  "SQUAD_UNDER_ATTACK",
    "UNIT_DAMAGED",     "UNIT_DESTROYED",     "MINE_DETECTED",      "MINE_DESTROYED",
};
// Stops the build when a type is added without its name; it cannot notice a wrong order.
static_assert(std::size(kGEQEventTypeNames) == kGEQEventTypeCount);
} // namespace

CString cGEQEventTypesEnum::GetText() const
{
    return MakeNumberedEnumText(kGEQEventTypeNames, kGEQEventTypeCount, true);
}
