/*
 * Makes a uniquely named folder under the system's temporary path and resolves the relative paths
 * of the other methods against it.
 */
#include "TestSupport/TempTree.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace fs = std::filesystem;

cTempTree::cTempTree()
{
    std::string pattern = (fs::temp_directory_path() / "vantrel-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the pattern must be writable and afterwards holds
    // the real name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_Root = pattern;
}

cTempTree::~cTempTree()
{
    // The error code overload reports failure without throwing filesystem_error out of the
    // destructor.
    std::error_code error;
    fs::remove_all(m_Root, error);
}

fs::path cTempTree::Write(const std::string& relative, const std::string& content) const
{
    const fs::path path = m_Root / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
}

std::string cTempTree::Read(const std::string& relative) const
{
    std::ifstream in(m_Root / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void cTempTree::MakeFolder(const std::string& relative) const
{
    fs::create_directories(m_Root / relative);
}
