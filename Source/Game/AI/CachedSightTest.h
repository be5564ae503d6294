// cCachedSightTest: the verdict whether one unit sees another, kept by the
// observing unit's observer for each other unit and recomputed only after
// the observer has invalidated it.
#pragma once

class cEntity;
class cSightSubjects;

struct cCachedSightTest
{
    cCachedSightTest(cEntity* first, cEntity* second) : first(first), second(second) {}

    void Invalidate() { valid = false; }
    // `second` sees `first` while it is alive, shown and active.
    void Compute(const cSightSubjects& units);
    // The verdict, computed first when it is not valid.
    bool Get(const cSightSubjects& units);

    cEntity* first;  // the unit that owns the observer
    cEntity* second; // the other unit
    bool valid = false;
    bool result = false;
};
