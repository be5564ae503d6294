// The values of a data file's item as the game-flow readers take them: a
// text is the item's first value, a number its first value turned into an
// int by the settings' saturating rule (NaN and 1e30 cannot make the
// conversion undefined). A missing item reads as the empty text or 0.
#pragma once

#include "Platform/Framework/String.h"

class cIASection;

CString ReadItemText(const cIASection& section, const char* item);
int ReadItemInt(const cIASection& section, const char* item);
