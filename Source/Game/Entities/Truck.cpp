/*
 * Gets the truck's mover through cUnit's shared CreateKindMover and names its commands.
 */
#include "Game/Entities/Truck.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cTruck);

void cTruck::CreateMover() { CreateKindMover(); }

CString cTruck::GetCommandList() const { return "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|UNMOUNT|STOP"; }
