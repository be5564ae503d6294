/*
 * Supplies the frame's dialogs and translates chosen file names into data tree names. InsideRoot
 * does the path test for both DataRelativePath and IsInsideDataTree, with an empty result meaning
 * outside. ChooseFile sends its result through the same conversion, and an empty string there
 * means Cancel.
 */
#include "Game/App/Shell/FrameDialogs.h"

#include "Platform/Framework/CommonDialogs.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"

#include <algorithm>
#include <filesystem>

namespace
{
tFrameDialogsMaker g_DialogsMaker = nullptr;

// The relative form when the path lies inside the root; empty otherwise.
std::filesystem::path InsideRoot(const std::filesystem::path& path)
{
    const std::filesystem::path root = cPathResolver::Instance().GetDataRoot();
    if (root.empty() || !path.is_absolute())
        return {};
    // The comparison works on the text alone, so a file yet to be saved need not exist. With root
    // C:\Data, C:\Data\Maps\..\A.x becomes A.x, while C:\Other\A.x becomes ..\Other\A.x and is
    // refused for its leading "..".
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return relative;
}
} // namespace

CString DataRelativePath(const CString& path)
{
    const std::filesystem::path relative = InsideRoot(path.GetString());
    if (relative.empty())
        return path;
    std::string text = relative.generic_string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return CString(text.c_str());
}

bool IsInsideDataTree(const CString& path)
{
    const std::filesystem::path name(path.GetString());
    return !name.is_absolute() || !InsideRoot(name).empty();
}

CString cFrameworkDialogs::ChooseFile(bool open, const char* defaultExtension, const char* filter)
{
    // OFN_NOCHANGEDIR keeps browsing from changing the working directory, on which relative paths
    // may depend.
    CFileDialog dialog(open, defaultExtension, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter);
    if (dialog.DoModal() != IDOK)
        return CString();
    return DataRelativePath(dialog.GetPathName());
}

bool cFrameworkDialogs::AskWorldSize(int&, int&) { return false; }

bool cFrameworkDialogs::AskRescale(int&, int&, int&) { return false; }

tFrameDialogsMaker SetFrameDialogsMaker(tFrameDialogsMaker maker)
{
    const tFrameDialogsMaker previous = g_DialogsMaker;
    g_DialogsMaker = maker;
    return previous;
}

std::unique_ptr<cFrameDialogs> MakeFrameDialogs()
{
    return g_DialogsMaker ? g_DialogsMaker() : std::make_unique<cFrameworkDialogs>();
}
