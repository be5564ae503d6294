// The mover each unit kind gets, with its settings companion: what the
// game's entity host answers when a unit makes its mover.
#pragma once

class cEntityCompanion;
class cEntityController;
class cUnit;

// The kind's settings at their defaults; null for a kind without a mover here.
cEntityCompanion* CreateKindMoverProps(cUnit& unit);
// The kind's mover; null for a kind without a mover here.
cEntityController* CreateKindMover(cUnit& unit);
