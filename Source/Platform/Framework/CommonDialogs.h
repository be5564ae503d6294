// The platform's own dialogs: choosing a file to open or to save, a colour
// and a folder. Without a display nobody can choose, and each answers
// IDCANCEL (FALSE) at once, unless a file chooser stands in for the person
// (tests answer as a person would).
#pragma once

#include "Platform/Framework/DC.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <functional>

class CWnd;

// CFileDialog flags.
enum : DWORD
{
    OFN_OVERWRITEPROMPT = 0x0002,
    OFN_HIDEREADONLY = 0x0004,
    // The process's current folder stays where it is (the platform's dialogs never move it).
    OFN_NOCHANGEDIR = 0x0008,
    // A read-only file is refused: a box says so and the dialog asks again.
    OFN_NOREADONLYRETURN = 0x8000,
};

// The message after the path of a read-only file a save dialog refuses.
inline constexpr const char* kReadOnlyFileRefusal = "\nThis file is read-only.\nChoose another name to save to.";

class CFileDialog
{
public:
    // `filter`: pairs of a description and its patterns, each part ended by
    // "|", the list by a further "|": "Inf Files (*.inf)|*.inf|All Files (*.*)|*.*||".
    // A saved name without an extension gets `defaultExtension` (unless it is "*").
    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);

    int DoModal();
    CString GetPathName() const { return m_Path; }

private:
    // The path the person chose, with the default extension where it needs
    // one; false on Cancel.
    bool Choose(CString& path) const;
    bool RefusesReadOnly(const CString& path) const;

    bool m_Open;
    CString m_DefaultExtension;
    CString m_FileName;
    DWORD m_Flags;
    CString m_Filter;
    CWnd* m_Parent;
    CString m_Path;
};

class CColorDialog
{
public:
    explicit CColorDialog(COLORREF initial = RGB(0, 0, 0), CWnd* parent = nullptr);

    int DoModal();
    COLORREF GetColor() const { return m_Colour; }

private:
    COLORREF m_Colour;
    CWnd* m_Parent;
};

// Chooses in place of the file dialogs while set: `open` tells an open
// dialog from a save dialog; true with the chosen path, false for Cancel.
// Returns the previous chooser; an empty one gives the dialogs back.
using tFileChooser = std::function<bool(bool open, CString& path)>;
tFileChooser SetFileChooser(tFileChooser chooser);

// The folder browser titled `title`; TRUE with the chosen folder's absolute path.
BOOL BrowseForFolder(const char* title, CString& path, CWnd* parent = nullptr);

// The wx form of a filter: the same pairs without the closing "|"s.
CString FileDialogWildcard(const CString& filter);
