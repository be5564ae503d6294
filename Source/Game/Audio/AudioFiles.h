// The kits of the game-side audio: the tab-separated tables of the
// conversations and of the speech.
#pragma once

#include "Platform/Framework/String.h"

#include <functional>

class cTabTable;

// Visits each row of a kit (a tab-separated table with a header row) with
// the table it belongs to. A kit that is missing or cannot be read, or lacks
// a column a visit asks for, raises a file error naming the kit; in the
// editor form it is told once and the rows visited so far stay.
void ForEachKitRow(const CString& kitFileName, const std::function<void(const cTabTable& kit, int row)>& visit);

