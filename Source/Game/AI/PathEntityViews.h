// What the path finder reads of the game's entities: an entity's ground
// outline (its hidden "PF_OBJECT" mesh, else its model's box) and a unit's
// state as a cPFUnitView.
#pragma once

#include "Game/AI/PFUnit.h"

class cEntity;
class cUnit;

// The outline in world coordinates; false for an entity without a model.
bool MakeEntityFootprint(cEntity& entity, cPFFootprint& footprint);
// The unit as the path finder sees it; `squad` is its squad's place.
cPFUnitView MakePathUnitView(cUnit& unit, int squad);
