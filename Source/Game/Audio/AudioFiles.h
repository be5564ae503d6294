// The kits of the game-side audio: the tab-separated tables of the
// conversations and of the speech.
#pragma once

#include "Platform/Framework/String.h"

#include <functional>

class cTabTable;

// Visits each row of a kit (a tab-separated table with a header row) with
// the table it belongs to; a missing kit has no rows, a kit that cannot be
// read (or lacks a column a visit asks for) is warned about, naming `what`.
void ForEachKitRow(const CString& kitFileName, const char* what,
                   const std::function<void(const cTabTable& kit, int row)>& visit);
