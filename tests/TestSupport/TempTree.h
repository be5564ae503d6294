// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

class cTempTree
{
public:
    cTempTree();
    ~cTempTree();
    cTempTree(const cTempTree&) = delete;
    cTempTree& operator=(const cTempTree&) = delete;

    const std::filesystem::path& Root() const { return m_Root; }

    // Writes `content` to the file at the relative path, creating its folders.
    std::filesystem::path Write(const std::string& relative, const std::string& content = "") const;
    std::string Read(const std::string& relative) const;
    void MakeFolder(const std::string& relative) const;

private:
    std::filesystem::path m_Root;
};
