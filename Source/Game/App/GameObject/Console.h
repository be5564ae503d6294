// The console print of every subsystem. Lines go to the application's
// console (nothing before the frame exists), or to a sink while one is set.
#pragma once

#include "Platform/Framework/String.h"

#include <functional>

void PrintToConsole(const CString& text);

// Where console lines go instead, while set (tests read the start-up's
// lines); returns the previous sink. Null restores the application's console.
using tConsoleSink = std::function<void(const CString& text)>;
tConsoleSink SetConsoleSink(tConsoleSink sink);
