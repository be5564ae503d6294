/*
 * Gives a tool window a docking pane and keeps the pane's three sizes in the application's
 * profile. Create has to come before LoadState and SaveState, which work with the section name,
 * frame and bar id it stores and do nothing while the frame is null. One table pairs each size
 * with its two profile keys, so reading and writing stay in step.
 */
#include "Editor/Windows/DialogBarFrame.h"

#include "Platform/Framework/WinApp.h"

namespace
{
constexpr const char* kSizesSectionFormat = "%s-SCBar-%d";
constexpr const char* kHorizontalWidth = "sizeHorzCX";
constexpr const char* kHorizontalHeight = "sizeHorzCY";
constexpr const char* kVerticalWidth = "sizeVertCX";
constexpr const char* kVerticalHeight = "sizeVertCY";
constexpr const char* kFloatingWidth = "sizeFloatCX";
constexpr const char* kFloatingHeight = "sizeFloatCY";

struct cSizeEntries
{
    // A pointer to member, so one loop can reach all three sizes of any cDockingPaneSizes.
    SIZE cDockingPaneSizes::*size;
    const char* width;
    const char* height;
};

constexpr cSizeEntries kEntries[] = {
    {&cDockingPaneSizes::horizontal, kHorizontalWidth, kHorizontalHeight},
    {&cDockingPaneSizes::vertical, kVerticalWidth, kVerticalHeight},
    {&cDockingPaneSizes::floating, kFloatingWidth, kFloatingHeight},
};
// An entry missing from the profile reads as 0.
cDockingPaneSizes ReadSizes(const CWinApp& app, const CString& section)
{
    cDockingPaneSizes sizes;
    for (const cSizeEntries& entry : kEntries)
        sizes.*entry.size = {app.GetProfileInt(section, entry.width, 0), app.GetProfileInt(section, entry.height, 0)};
    return sizes;
}
} // namespace

BOOL CDialogBarFrame::Create(const char* section, CFrameWnd* parent, UINT barId)
{
    m_Section = section;
    m_Frame = parent;
    m_BarId = barId;
    if (!CreatePanel(parent, barId))
        return FALSE;
    SetWindowText(section);
    return TRUE;
}

CString CDialogBarFrame::GetSizesSection() const
{
    CString section;
    // Section "Console" with bar id 7 gives "Console-SCBar-7".
    section.Format(kSizesSectionFormat, m_Section.GetString(), static_cast<int>(m_BarId));
    return section;
}

void CDialogBarFrame::LoadState()
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_Frame)
        return;
    m_Frame->SetDockingPaneSizes(m_BarId, ReadSizes(*app, GetSizesSection()));
}

void CDialogBarFrame::SaveState()
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_Frame)
        return;
    // The sizes the pane does not have now are the ones it was given last.
    const CString section = GetSizesSection();
    // Starting from zeros instead would wipe the stored sizes of the states the pane is not in.
    cDockingPaneSizes sizes = ReadSizes(*app, section);
    m_Frame->GetDockingPaneSizes(m_BarId, sizes);
    for (const cSizeEntries& entry : kEntries)
    {
        app->WriteProfileInt(section, entry.width, (sizes.*entry.size).cx);
        app->WriteProfileInt(section, entry.height, (sizes.*entry.size).cy);
    }
}

void CDialogBarFrame::OnSize(UINT, int width, int height)
{
    // The first child is the hosted tool window; there is none while the pane is still being
    // created.
    if (CWnd* child = GetTopWindow())
        child->MoveWindow(0, 0, width, height);
}
