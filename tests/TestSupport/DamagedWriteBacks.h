// Every file the game writes back into the data tree (at the editor's close,
// with "Save Game inf", as the game ends), with the damage a designer would
// do to it: its first section names a class the program does not have (the
// class name mistyped), or, for the predefined variables, whose sections
// name no class, bytes the reader cannot read. A table's first section may
// instead name a class the program has but the table does not hold.
//
// Files of many sections (table rows, effects, prototypes, and a game event's
// file, one of the many the game's events are read from) lose only the
// mistyped section; the files that hold one object lose all they hold. The
// game starts without two of those (the entity events and the movement
// sets): their mistyped class leaves the collection empty.
//
// The player's own files that the game writes back (his music and sound
// settings) are his, not the designer's: broken, they are told in the
// player's box and the defaults stand in.
#pragma once

#include "TestSupport/TempTree.h"

#include <ostream>
#include <string>

struct cWriteBack
{
    const char* file;
    // The damage: these bytes, or when empty the first section's class mistyped.
    std::string bytes;
    // Or, when given, the class the first section names instead of its own.
    const char* otherClass = nullptr;
};

// A case is shown by its file.
inline void PrintTo(const cWriteBack& writeBack, std::ostream* out) { *out << writeBack.file; }

// A binary .inf that ends inside its header.
inline const std::string kTruncatedBinaryInf("\xAD\xA5\xFF\xFF\x01", 5);

// The files that hold one object the game cannot start without, and the
// predefined variables.
inline const cWriteBack kObjectWriteBacks[] = {
    {"inf/Gamelogic/MusicServer.inf", ""},
    {"inf/Gamelogic/Formations.inf", ""},
    {"inf/Gamelogic/GameEventsVariables.inf", kTruncatedBinaryInf},
};

// The files that hold one collection the game starts without.
inline const cWriteBack kCollectionWriteBacks[] = {
    {"inf/Gamelogic/EntityEvents.inf", ""},
    {"inf/Gamelogic/MovementSets.inf", ""},
};

// The player's files that hold one object.
inline const cWriteBack kPlayersWriteBacks[] = {
    {"inf/MusicSettings.inf", ""},
    {"inf/SoundSettings.inf", ""},
};

// The files of many sections.
inline const cWriteBack kSectionWriteBacks[] = {
    {"inf/Gamelogic/GlobalParameters.inf", ""},
    {"inf/Gamelogic/SoundParameters.inf", ""},
    {"inf/Gamelogic/UnitXPTable.inf", ""},
    {"inf/Gamelogic/UnitActivityTable.inf", ""},
    {"inf/Gamelogic/TerrainTable.inf", ""},
    {"inf/Gamelogic/GoalsPriorityTable.inf", ""},
    {"inf/Gamelogic/WeaponTypes.inf", ""},
    {"inf/Effects/EffectServer.inf", ""},
    {"inf/Prototypes/Barrel.inf", ""},
    {"inf/Gamelogic/GameEvents/Goal.Defend.Eval.inf", ""},
};

// A table given a section of another class (every table reads its file
// alike), and a movement file given one that is no movement.
inline const cWriteBack kRowsOfAnotherClass[] = {
    {"inf/Gamelogic/UnitXPTable.inf", "", "cGoalsPriority"},
    {"inf/Movements/Soldier.inf", "", "cMovementSet"},
};

// Damages the file in the tree: the class name of its first section gets its
// last letter twice, or becomes the other class. False when the file has no
// such section.
inline bool Damage(const cTempTree& tree, const cWriteBack& writeBack)
{
    if (!writeBack.bytes.empty())
    {
        tree.Write(writeBack.file, writeBack.bytes);
        return true;
    }
    std::string text = tree.Read(writeBack.file);
    const size_t header = text.find('[');
    const size_t end = text.find(']', header);
    const size_t colon = text.find(':', header);
    if (header == std::string::npos || end == std::string::npos || colon > end)
        return false;
    if (writeBack.otherClass)
        text.replace(colon + 1, end - colon - 1, std::string(" ") + writeBack.otherClass);
    else
        text.insert(end, 1, text[end - 1]);
    tree.Write(writeBack.file, text);
    return true;
}

// The file's name without its folders, as the errors name it.
inline std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
