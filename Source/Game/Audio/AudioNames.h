// File names the audio builds from data cells (speech variants, message
// voices, heads): a cell that would lead out of its folder is refused, and
// the language's folders take the Hungarian suffix.
#pragma once

#include "Platform/Framework/String.h"

// False, with a warning naming `what` and the cell, when the cell holds a
// ".." step, starts at a root or names a drive.
bool IsSafeDataName(const CString& cell, const char* what);

// The folder, followed by "_Hun" while the current language is "Hungarian".
CString MakeLanguageFolder(const char* folder);
