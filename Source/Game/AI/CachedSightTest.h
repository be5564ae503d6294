// cCachedSightTest: the verdict whether one unit has a line of fire to
// another, kept by the target's observer for each unit that looked at it
// and recomputed only after the observer has invalidated it.
#pragma once

class cEntity;
class cSightSubjects;

struct cCachedSightTest
{
    cCachedSightTest(cEntity* first, cEntity* second) : first(first), second(second) {}

    void Invalidate() { valid = false; }
    // `second` could hit `first` while it is alive, shown and active.
    void Compute(const cSightSubjects& units);
    // The verdict, computed first when it is not valid.
    bool Get(const cSightSubjects& units);

    cEntity* first;  // the unit that owns the observer
    cEntity* second; // the other unit
    bool valid = false;
    bool result = false;
};
