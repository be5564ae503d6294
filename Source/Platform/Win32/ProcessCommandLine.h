// The process's command line as one text, the way the program's option
// reader expects it: the program's path followed by every argument,
// separated by single spaces.
#pragma once

// The text stays valid for the life of the process.
const char* GetCommandLineA();
