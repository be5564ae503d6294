/*
 * Splits a lower-cased, backslash-only path at its last separator, then the file name at its last
 * dot.
 */
#include "Common/System/FileName.h"

#include "Common/System/StringUtils.h"

cFileName::cFileName(const CString& path)
{
    SetPath(path);
}

void cFileName::SetPath(const CString& path)
{
    m_FullPath = ToLower(path);
    m_FullPath.Replace('/', '\\');
    int split = m_FullPath.ReverseFind('\\');
    // Without a backslash the drive colon splits: "c:a.txt" gives "c:" and "a.txt". With neither,
    // split stays -1 and the folder is empty.
    if (split < 0)
        split = m_FullPath.Find(':');
    m_FileName = m_FullPath.Mid(split + 1);
    m_Folder = m_FullPath.Left(split + 1);
    m_Title.Empty();
    m_Extension.Empty();
    const int dot = m_FileName.ReverseFind('.');
    if (dot >= 0)
    {
        m_Title = m_FileName.Left(dot);
        m_Extension = m_FileName.Mid(dot + 1);
    }
}

void cFileName::SetFileName(const CString& name)
{
    m_FileName = name;
    m_FullPath = m_Folder + m_FileName;
    const int dot = m_FileName.ReverseFind('.');
    m_Extension = dot >= 0 ? m_FileName.Mid(dot + 1) : CString();
}
