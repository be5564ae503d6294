// The few file operations the .inf reader and writers need, in one place.
//
// Reads take a whole file into memory; writes put a finished buffer into a
// file in one go, so that a failed save never leaves a half-written file
// behind the caller's back. Names go through the path resolver: names the
// program chose may leave the data tree, names read from a data file
// ("#include") may not.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Win32/PathResolver.h"

struct cInfFileImage
{
    CString bytes;
    // The resolved path: two names of one file give the same key.
    CString key;
};

// The whole file. An empty file counts as unreadable. Throws
// cFileOpenException when the file cannot be opened or is empty (quiet does
// not change that: the file layer reports an unreadable file either way).
cInfFileImage InfReadWholeFile(const CString& name, ePathOrigin origin);

// Writes `length` bytes as the whole new content of the file. With `backup`
// an existing file is first kept as its ".back" copy. Throws cFileException.
void InfWriteWholeFile(const CString& name, const char* data, int length, bool backup);

// Whether the folder, named relative to the current folder, exists; false
// for a name the resolver refuses.
bool InfFolderExists(const CString& folder);
