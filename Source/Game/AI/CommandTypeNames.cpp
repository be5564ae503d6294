#include "Game/AI/CommandTypeNames.h"

namespace
{
// Constant data: in place before any code runs, so nothing builds it.
constexpr const char* kCommandTypeNames[kCommandTypeCount] = {
    "EMPTY",
    "MOVE",
    "MOVEMENT_STYLE_SIMPLE",
    "MOVEMENT_STYLE_RUN",
    "MOVEMENT_STYLE_CRAWL",
    "HIDE",
    "GUARD",
    "FIRE",
    "FIRE_SECONDARY",
    "PLACE_CLAYMORE",
    "DETONATE_CLAYMORE",
    "ASSAULT",
    "FORMATION",
    "REQUEST_SMOKE",
    "FIRE_ILLUMINATION",
    "REQUEST_AIR_STRIKE",
    "REQUEST_ARTILLERY",
    "REMOVE_TRAP",
    "THROW_GRENADE",
    "THROW_SMOKE_GRENADE",
    "THROW_SATCHEL",
    "HEAL",
    "MOUNT",
    "UNMOUNT",
    "STOP",
    "SELECTION",
    "TURNTO",
    "DELAY",
    "FIRE_MULTIPLE",
    "RETURN_FIRE",
    "MOVE_WAYPOINTS",
    "PLAYANIM",
    "TURN_AROUND",
    "",
};
} // namespace

// Command types arrive from scripts and from the network, so the index is checked.
CString GetCommandTypeName(int commandType)
{
    if (commandType < 0 || commandType >= kCommandTypeCount)
        return CString();
    return kCommandTypeNames[commandType];
}

CString GetCommandTypeNames()
{
    CString names;
    for (int type = 0; type < kNoCommandType; ++type)
    {
        names += kCommandTypeNames[type];
        names += '|';
    }
    return names.Left(names.GetLength() - 1);
}

int ParseCommandType(const CString& name)
{
    for (int type = 0; type < kNoCommandType; ++type)
        if (name == kCommandTypeNames[type])
            return type;
    return kNoCommandType;
}
