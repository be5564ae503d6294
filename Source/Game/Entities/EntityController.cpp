/*
 * Gives cEntityController the reflection class definition that its DECLARE_CLASS declares.
 */
#include "Game/Entities/EntityController.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cEntityController);
