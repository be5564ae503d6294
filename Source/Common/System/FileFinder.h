// cFileFinder: walks the entries of one folder that match a wildcard mask,
// the way the data loaders collect their files:
//
//     cFileFinder finder("Particles", "\\*.mat");
//     CString name;
//     while (finder.Next(name)) Load("Particles\\" + name);
//
// The folder and the mask are joined as given (the mask brings its own
// separator) and resolved through the path resolver, so any letter case and
// either separator work. "*" and "?" match as on Windows, letter case not
// counting, and "*.*" matches every name. Entries come in name order, folders
// included, without "." and "..".
#pragma once

#include "Platform/Framework/String.h"

#include <string>
#include <vector>

class cFileFinder
{
public:
    cFileFinder(const CString& folder, const CString& mask);
    virtual ~cFileFinder() = default;

    // Stores the current entry's name and moves on; false once exhausted.
    bool Next(CString& name);

private:
    CString m_Current;
    bool m_Found = false;
    std::vector<std::string> m_Entries;
    size_t m_Next = 0;
};

// Whether `name` matches the wildcard `mask` ("*", "?"), letter case not counting.
bool MatchesWildcard(const char* mask, const char* name);
