// After a save game's entities are read, the command targets they hold that
// still name an entity are aimed at that entity again.
//
// A saved entity target reads back as a point target carrying its entity's
// name (the "Pos" key makes it a point), and the entity may be read only
// after the target. Once every entity is in the world, this walk finds every
// such target in the objects an entity holds in place (its commands, its
// squad's managers and their task lists) and resolves it by name; a name
// that no entity has leaves a point target and one warning line.
#pragma once

#include "Game/AI/AICommand.h"

class cObject;

// Walks the object's embedded objects and object arrays, not the entities
// it merely points to. Answers the number of targets aimed at their
// entities again.
int RelinkCommandTargets(cObject& object, const cCommandTarget::tEntityFinder& findByName);
