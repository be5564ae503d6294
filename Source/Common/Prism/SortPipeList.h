// SortPipeList: the order the toolkit's and the editor's drop-down lists show
// their entries in. A list is a text of entries separated by "|" ("b|a|",
// "#2;Two|#1;One|"); sorting keeps the entries whole, so an entry's value
// travels with its shown text.
#pragma once

#include "Platform/Framework/String.h"

// The non-empty entries in ascending byte-wise order, each preceded by "|":
// "b|a|" gives "|a|b", "c||a" gives "|a|c", "" gives "".
CString SortPipeList(const CString& list);
