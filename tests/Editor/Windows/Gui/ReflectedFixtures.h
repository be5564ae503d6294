// Reflected classes for the window tests, kept apart from the files that
// include wx (whose headers define macros of the same names as ours).
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cClass;
class cObject;
class cObjectRowInterface;

// A root with one child and one grandchild.
cClass* GuiBrowserRootClass();
cClass* GuiBrowserChildClass();

// An object with the String property "Colours" edited as a multi-string of "red", "green" and "blue".
cObject* NewColourSet();
CString GetColours(const cObject& object);
// Edits the property as the property grid's "..." button does.
void EditColours(cObject& object);

// A table of named rows whose only column is the keyframed float "Size".
cClass* KeyframedRowClass();
std::unique_ptr<cObjectRowInterface> NewKeyframedTable(int rows);
