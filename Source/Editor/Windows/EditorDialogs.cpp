/*
 * Answers requests for a property's value by running a modal dialog and reporting whether the user
 * accepted. The colour, file and text methods write their result only after OK, so cancelling
 * leaves the caller's variable alone; the folder choice is left to BrowseForFolder.
 */
#include "Editor/Windows/EditorDialogs.h"

#include "Common/Reflection/ArgbText.h"
#include "Editor/Windows/MultiStringEditorDlg.h"
#include "Editor/Windows/MultilineEditDlg.h"
#include "Platform/Framework/CommonDialogs.h"
#include "Platform/Win32/PathResolver.h"

#include <filesystem>

bool cEditorDialogs::ChooseColor(Argb initial, Argb& chosen)
{
    CColorDialog dialog(RGB(ArgbRed(initial), ArgbGreen(initial), ArgbBlue(initial)));
    if (dialog.DoModal() != IDOK)
        return false;
    const COLORREF colour = dialog.GetColor();
    // A COLORREF has no alpha, so the result's alpha is 0 whatever `initial` had.
    chosen = MakeArgb(0, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return true;
}

bool cEditorDialogs::ChooseFolder(const CString& title, CString& path)
{
    return BrowseForFolder(title, path) != FALSE;
}

bool cEditorDialogs::ChooseFile(const CString& defaultExtension, const CString& filter, CString& path)
{
    CFileDialog dialog(TRUE, defaultExtension, nullptr, OFN_HIDEREADONLY, filter);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

bool cEditorDialogs::EditMultiString(const CString& choices, const CString& current, CString& result)
{
    CMultiStringEditorDlg dialog;
    // Both texts go in before DoModal, which returns only when the dialog has closed.
    dialog.SetAvailable(choices);
    dialog.SetSelected(current);
    if (dialog.DoModal() != IDOK)
        return false;
    result = dialog.GetResult();
    return true;
}

bool cEditorDialogs::EditMultilineText(const CString& text, CString& result)
{
    cMultilineEditDlg dialog;
    dialog.SetText(text);
    if (dialog.DoModal() != IDOK)
        return false;
    result = dialog.GetText();
    return true;
}

// The empty name resolves to the base folder itself. A path such as "C:/game/data/" has no file
// name after its last separator, so its parent path "C:/game/data" is taken; a bare root stays as
// it is.
CString cEditorDialogs::GetCurrentFolder()
{
    // The folder as it is on the disk, whatever case the program named it in.
    std::filesystem::path folder = cPathResolver::Instance().Resolve("").lexically_normal();
    // Without the trailing separator: the folder's own name ends the text.
    if (!folder.has_filename())
        folder = folder.parent_path();
    return CString(folder.string().c_str());
}
