// The data files of the game-side audio: the kits (the tab-separated
// tables of the conversations and of the speech), and the errors of the
// readers of its files.
#pragma once

#include "Platform/Framework/String.h"

#include <functional>

class cException;
class cTabTable;

// Only from inside a handler of `error`, met reading the file: the error is
// passed on (cDataErrors), as a file error naming the file when it is not
// one already (a column lookup, a picture or model reader says no file).
void PassOnNamingFile(const cException& error, const CString& fileName);

// Visits each row of a kit (a tab-separated table with a header row) with
// the table it belongs to. A kit that is missing or cannot be read, or lacks
// a column a visit asks for, raises a file error naming the kit; in the
// editor form it is told once and the rows visited so far stay.
void ForEachKitRow(const CString& kitFileName, const std::function<void(const cTabTable& kit, int row)>& visit);

