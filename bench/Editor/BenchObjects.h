// The reflected objects the property window benchmark shows, kept apart
// from the files that include wx (whose headers define macros of the same
// names as ours).
#pragma once

#include <memory>

class cObject;

// An object of 200 properties: 40 floats, 40 ints, 30 strings, 30 bools, 20
// three-vectors, 20 colours, 10 two-vectors, a quaternion, 3 pointers to
// objects of 3 properties, an array of 10 such objects and 5 keyed values.
std::unique_ptr<cObject> NewBenchThing();
