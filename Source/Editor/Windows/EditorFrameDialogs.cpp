/*
 * Answers the frame's size questions with modal dialogs, writing the results only after OK so that
 * cancelling keeps the caller's values.
 */
#include "Editor/Windows/EditorFrameDialogs.h"

#include "Editor/Windows/NewWorldDialog.h"
#include "Editor/Windows/RescaleLevel.h"

bool cEditorFrameDialogs::AskWorldSize(int& width, int& length)
{
    cNewWorldDialog dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    width = dialog.m_Width;
    length = dialog.m_Length;
    return true;
}

bool cEditorFrameDialogs::AskRescale(int& width, int& length, int& anchor)
{
    // Width and length are also inputs, the size the dialog starts from; `anchor` is only an
    // output.
    CRescaleLevel dialog(width, length);
    if (dialog.DoModal() != IDOK)
        return false;
    width = dialog.m_NewWidth;
    length = dialog.m_NewHeight;
    anchor = dialog.m_Anchor;
    return true;
}

std::unique_ptr<cFrameDialogs> MakeEditorFrameDialogs() { return std::make_unique<cEditorFrameDialogs>(); }
