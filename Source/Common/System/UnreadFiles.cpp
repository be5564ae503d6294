#include "Common/System/UnreadFiles.h"

#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Platform/Win32/PathResolver.h"

#include <exception>
#include <set>
#include <string>
#include <vector>

namespace
{
std::set<std::string>& ListedFiles()
{
    static std::set<std::string> listed;
    return listed;
}

// The files whose reading (cReading) is under way, the innermost last.
std::vector<CString>& FilesBeingRead()
{
    static std::vector<CString> reading;
    return reading;
}

// One key for every name of the file: the tree's names match in any letter
// case, with either separator.
std::string FileKey(const CString& fileName)
{
    try
    {
        return cPathResolver::Instance().Resolve(fileName).lexically_normal().string();
    }
    catch (const cPathError&)
    {
        return ToLower(ReplaceCharacters(fileName, "\\", '/')).GetString();
    }
}
} // namespace

void cUnreadFiles::PassOn(const cException& error, const CString& fileName)
{
    Add(fileName);
    cDataErrors::PassOn(error);
}

void cUnreadFiles::PassOnNamedFile(const cException& error, const CString& namedFile)
{
    if (!FilesBeingRead().empty())
        Add(FilesBeingRead().back());
    cDataErrors::PassOnNamingFile(error, namedFile);
}

void cUnreadFiles::Add(const CString& fileName) { ListedFiles().insert(FileKey(fileName)); }

bool cUnreadFiles::KeepsUnwritten(const CString& fileName)
{
    if (!ListedFiles().contains(FileKey(fileName)))
        return false;
    DebugLog.Printf("%s is not written: it could not be read, and what it holds would be lost", fileName.GetString());
    return true;
}

void cUnreadFiles::Forget() { ListedFiles().clear(); }

cUnreadFiles::cReading::cReading(const CString& fileName)
    : m_FileName(fileName), m_WasListed(ListedFiles().erase(FileKey(fileName)) > 0),
      m_ErrorsInFlight(std::uncaught_exceptions())
{
    FilesBeingRead().push_back(fileName);
}

cUnreadFiles::cReading::~cReading()
{
    FilesBeingRead().pop_back();
    if (!m_WasListed)
        return;
    if (std::uncaught_exceptions() > m_ErrorsInFlight)
        Add(m_FileName);
    else if (!ListedFiles().contains(FileKey(m_FileName)))
        DebugLog.Printf("%s was read whole: it is written again", m_FileName.GetString());
}
