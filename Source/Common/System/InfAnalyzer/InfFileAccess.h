// The few file operations the .inf reader and writers need, over cFile.
//
// A top-level file is read as a memory image, an included file through the
// descriptor, as the file layer does for each; a save puts a finished buffer
// into the file in one write, so that a tree the writer refuses never
// truncates the file it was to replace. Names the program chose may leave the
// data tree; names read from a data file ("#include") may not.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Win32/PathResolver.h"

struct cInfFileImage
{
    CString bytes;
    // The resolved path: two names of one file give the same key.
    CString key;
    // The name as the file layer reports it.
    CString name;
};

// The whole top-level file; an empty or unreadable one throws cFileOpenException.
cInfFileImage InfReadTopLevelFile(const CString& name, bool quiet);
// The whole included file, named by data; an unreadable or empty one throws
// a cFileException.
cInfFileImage InfReadIncludedFile(const CString& name, bool quiet);

// Writes `length` bytes as the whole new content of the file. With `backup`
// an existing file is first kept as its ".back" copy. Throws cFileException.
void InfWriteWholeFile(const CString& name, const char* data, int length, bool backup);

// Whether the folder, named relative to the current folder, exists; false
// for a name the resolver refuses.
bool InfFolderExists(const CString& folder);
