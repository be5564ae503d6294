// Points the path resolver at a test's own data tree for the guard's lifetime
// and puts the previous data root back afterwards, so tests cannot leak their
// temporary folders into each other.
#pragma once

#include "Platform/Win32/PathResolver.h"

#include <filesystem>

class cDataRootGuard
{
public:
    explicit cDataRootGuard(const std::filesystem::path& root)
        : m_Previous(cPathResolver::Instance().GetDataRoot())
    {
        cPathResolver::Instance().SetDataRoot(root);
    }
    ~cDataRootGuard() { cPathResolver::Instance().SetDataRoot(m_Previous); }
    cDataRootGuard(const cDataRootGuard&) = delete;
    cDataRootGuard& operator=(const cDataRootGuard&) = delete;

private:
    std::filesystem::path m_Previous;
};
