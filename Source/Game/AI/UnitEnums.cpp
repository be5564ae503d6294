/*
 * Gives the movement styles and the unit kinds their text: each GetText passes its own table of
 * values and names to MakeValuedEnumText, in the order the text lists them.
 */
#include "Game/AI/UnitEnums.h"

namespace
{
constexpr cEnumEntry kMovementStyles[] = {
    {cMovementStyleEnum::eDefault, "Default"}, {cMovementStyleEnum::eNormal, "Normal"},
    {cMovementStyleEnum::eCrawl, "Crawl"},     {cMovementStyleEnum::eFast, "Fast"},
    {cMovementStyleEnum::eSquad, "Squad"},
};
constexpr cEnumEntry kUnitTypes[] = {{1, "Soldier"}, {2, "Tank"}, {3, "Helicopter"}, {4, "Truck"}};
} // namespace

CString cMovementStyleEnum::GetText() const { return MakeValuedEnumText(kMovementStyles); }

CString cUnitTypeEnum::GetText() const { return MakeValuedEnumText(kUnitTypes); }
