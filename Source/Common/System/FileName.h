// cFileName: a path taken apart into full path, file name, title, folder and
// extension. The path is lower-cased and its "/" turned into "\\" first, so
// the parts are in the program's canonical form ("Maps/Desert.Level" gives
// the folder "maps\\", the title "desert" and the extension "level"); the log
// channels name their configuration keys after the file-name part.
#pragma once

#include "Platform/Framework/String.h"

class cFileName
{
public:
    cFileName() = default;
    explicit cFileName(const CString& path);
    virtual ~cFileName() = default;

    void SetPath(const CString& path);
    // Replaces the file name as given (not lower-cased); the folder and the
    // title stay, the full path and the extension follow the new name.
    void SetFileName(const CString& name);

    CString GetFullPath() const { return m_FullPath; }
    CString GetFileName() const { return m_FileName; }
    CString GetTitle() const { return m_Title; }
    // Ends in its separator ("\\" or the drive's ":"); empty for a bare name.
    CString GetFolder() const { return m_Folder; }
    CString GetExtension() const { return m_Extension; }

private:
    CString m_FullPath;
    CString m_FileName;
    CString m_Title;
    CString m_Folder;
    CString m_Extension;
};
