// The two type attributes every entity property carries: which editor lists
// show it (kEdit* bits, attribute 103, left off when none) and which files
// store it (kStore* bits, attribute 102).
#pragma once

class cProperty;

void SetEntityPropertyBits(cProperty& property, int editBits, int storeBits);
