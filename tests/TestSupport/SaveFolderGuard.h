// Points the path resolver's save folder (where the data tree's "Save" lands)
// at a test's own folder for the guard's lifetime and puts the previous one
// back afterwards, so no test writes into the player's real save folder.
#pragma once

#include "Platform/Win32/PathResolver.h"

#include <filesystem>

class cSaveFolderGuard
{
public:
    explicit cSaveFolderGuard(const std::filesystem::path& folder)
        : m_Previous(cPathResolver::Instance().GetSaveFolder())
    {
        cPathResolver::Instance().SetSaveFolder(folder);
    }
    ~cSaveFolderGuard() { cPathResolver::Instance().SetSaveFolder(m_Previous); }
    cSaveFolderGuard(const cSaveFolderGuard&) = delete;
    cSaveFolderGuard& operator=(const cSaveFolderGuard&) = delete;

private:
    std::filesystem::path m_Previous;
};
