/*
 * Builds the choice text for the registered event kinds from a table of names, in which a name's
 * position is its enumeration value.
 */
#include "Game/Entities/EventRegistryTypeEnum.h"

#include <iterator>

namespace
{
// The names of the registered event kinds, in value order.
constexpr const char* kRegistryTypeNames[] = {
    "UNUSED",        "SOUNDEVENT_FIRE",       "SOUNDEVENT_DAMAGE",     "SOUNDEVENT_IMPACT",
    "TARGET_SQUAD_SELECTED", "SMS_CRAWL",     "SMS_NORMAL",            "SMS_RUN",
    "ATTACKER",      "ATTACKER_EXPLOSIVE",    "ATTACKER_NONEXPLOSIVE", "HELP_CALLED",
    "HELP_REQUEST_RECEIVED", "TURNED_AROUND", "WAIT",                  "WANT_TURN_AROUND",
    "FIGTH_RECENTLY_STARTED", "HIDING",
};
// Stops the build when a kind lacks a name; the order is not checked.
static_assert(std::size(kRegistryTypeNames) == kEventRegistryTypeCount);
} // namespace

CString EventRegistryTypeEnum::GetText() const
{
    return MakeNumberedEnumText(kRegistryTypeNames, kEventRegistryTypeCount, true);
}
