// A campaign roster entry a unit holds: the roster's generation when it was
// taken and the entry's place in it. A roster rebuilt since (a campaign
// state loaded) has another generation, so a stale hold reaches nothing.
#pragma once

#include <cstdint>

struct cRosterHold
{
    uint64_t generation = 0;
    int index = -1;

    bool IsHeld() const { return index >= 0; }
};
