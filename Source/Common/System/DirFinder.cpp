/*
 * Walks the folder tree once and answers file queries from a hash map. Scan and FileExists build
 * their keys through the same Normalise, so both sides of a lookup match. The index is tied to the
 * data root version it was built under, and Instance replaces it when that number has changed.
 */
#include "Common/System/DirFinder.h"

#include "Common/System/ExitCleanup.h"
#include "Common/System/StringUtils.h"
#include "Platform/Win32/PathResolver.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
cDirFinder* s_DirFinder = nullptr;

CString ForwardSlashes(const CString& path)
{
    CString result(path);
    result.Replace('\\', '/');
    return result;
}
} // namespace

cDirFinder* cDirFinder::Instance()
{
    // A static initialiser runs once, so the clean-up is registered a single time however often
    // the index is rebuilt.
    static const bool s_CleanupAdded = (AddExitCleanup(&cDirFinder::Forget), true);
    (void)s_CleanupAdded;
    // An index over an earlier data tree would find that tree's files.
    if (s_DirFinder && s_DirFinder->m_DataRootVersion != cPathResolver::Instance().GetDataRootVersion())
        Forget();
    if (!s_DirFinder)
        s_DirFinder = new cDirFinder;
    return s_DirFinder;
}

void cDirFinder::Forget()
{
    delete s_DirFinder;
    s_DirFinder = nullptr;
}

cDirFinder::cDirFinder() : m_DataRootVersion(cPathResolver::Instance().GetDataRootVersion())
{
    const fs::path base = cPathResolver::Instance().Resolve(".");
    m_Base = ForwardSlashes(base.lexically_normal().string().c_str());
    // Normalise adds the slash itself; left in, "/data/" would give keys starting with "/data//".
    // A lone "/" is kept.
    if (m_Base.GetLength() > 1 && m_Base[m_Base.GetLength() - 1] == '/')
        m_Base = m_Base.Left(m_Base.GetLength() - 1);
    Scan();
    m_Ready = true;
}

cDirFinder::~cDirFinder()
{
    // The map holds bare pointers to the records AddFile made with new, so they are deleted before
    // it goes.
    m_Index.DeleteAll();
}

CString cDirFinder::Normalise(const CString& path) const
{
    return ToLower(m_Base + "/" + ForwardSlashes(path));
}

void cDirFinder::Scan()
{
    const fs::path root(m_Base.GetString());
    std::error_code error;
    // An unreadable folder is left out rather than ending the scan.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        if (it->is_directory(error))
            continue;
        AddFile(it->path().lexically_relative(root).generic_string().c_str());
    }
}

bool cDirFinder::FileExists(const CString& path) const
{
    return m_Index.Contains(Normalise(path));
}

void cDirFinder::AddFile(const CString& path)
{
    const CString key = Normalise(path);
    m_Index.Add(key, new cFileStruct{key});
}
