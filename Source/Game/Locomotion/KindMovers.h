// The locomotion parts each unit kind gets, with their settings companions:
// what the game's entity host answers when a unit makes its mover, its body
// dynamics and (a tank) its turret controller.
#pragma once

class cEntityCompanion;
class cEntityController;
class cUnit;

// The kind's settings at their defaults; null for a kind without a mover here.
cEntityCompanion* CreateKindMoverProps(cUnit& unit);
// The kind's mover; null for a kind without a mover here.
cEntityController* CreateKindMover(cUnit& unit);
// The body dynamics every unit kind may carry.
cEntityController* CreateKindDynamics(cUnit& unit);
// A tank's turret controller and its settings; null for other kinds.
cEntityCompanion* CreateKindTurretControllerProps(cUnit& unit);
cEntityController* CreateKindTurretController(cUnit& unit);
