// Numbers as the editor's grids show and read them: the shortest text that
// reads back to the same value, and reading that accepts only finite
// numbers. The property and table windows share them.
#pragma once

#include "Platform/Framework/String.h"

// The drop-down list offered for a value list that has no entries.
inline constexpr const char* kEmptyValueList = "Empty list|";

// The number at the start of the text ("." as the decimal point); false
// when there is none or it is not finite.
bool ReadNumber(const CString& text, double& value);
// The whole text as a number of the user's own locale (LC_NUMERIC from the
// environment): its grouping marks dropped, its decimal mark a point.
bool ReadLocaleNumber(const CString& text, double& value);
CString FormatFloat(float value);
CString FormatInt(int value);
// The nearest int; the ends of the range beyond it.
int SaturatedInt(double value);
