/*
 * Runs the lightmap settings dialog, moving values between its controls and public members that
 * the owner presets and reads back. DoDataExchange carries most fields both ways, but the
 * multiplier and the output name take their own paths. Leaving the multiplier edit first saves the
 * typed values, then rescales the size and the bottom right corner, and finally writes the results
 * back. Opening the dialog resets the multiplier and the output name, while the other members keep
 * their values between runs.
 */
#include "Editor/Windows/LightMapGeneratorDialog.h"

#include "Platform/Framework/CommonDialogs.h"
#include "Platform/Framework/DialogValidation.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
using tLightMapDialog = cLightMapGeneratorDialog;
// Ten characters hold the ten digits of INT_MAX; anything typed after them is ignored.
constexpr int kMultiplierTextLimit = 10;
constexpr int kLargestAntialias = 16;

// Positions and sizes are x, y, width, height. The browse and Cancel buttons both end at x = 225,
// 7 units inside the 232-unit width. Labels share the id -1 because no code looks them up, while
// the other ids must agree with those used in DoDataExchange and OnCommand.
const cDialogItemTemplate kLightMapItems[] = {
    {-1, eDialogItem::eStatic, "Size:", {7, 9, 90, 8}, 0},
    {tLightMapDialog::kWidthId, eDialogItem::eEdit, "", {100, 7, 40, 12}, ES_AUTOHSCROLL},
    {tLightMapDialog::kHeightId, eDialogItem::eEdit, "", {145, 7, 40, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Window top left corner:", {7, 25, 90, 8}, 0},
    {tLightMapDialog::kWindowX0Id, eDialogItem::eEdit, "", {100, 23, 40, 12}, ES_AUTOHSCROLL},
    {tLightMapDialog::kWindowY0Id, eDialogItem::eEdit, "", {145, 23, 40, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Window bottom right corner:", {7, 41, 90, 8}, 0},
    {tLightMapDialog::kWindowX1Id, eDialogItem::eEdit, "", {100, 39, 40, 12}, ES_AUTOHSCROLL},
    {tLightMapDialog::kWindowY1Id, eDialogItem::eEdit, "", {145, 39, 40, 12}, ES_AUTOHSCROLL},
    {tLightMapDialog::kObjectsShadeId, eDialogItem::eCheckBox, "Objects shade", {7, 57, 90, 10}, 0},
    {tLightMapDialog::kObjectsReceiveId, eDialogItem::eCheckBox, "Objects recive shadow", {7, 69, 90, 10}, 0},
    {tLightMapDialog::kObjectsCastId, eDialogItem::eCheckBox, "Objects cast shadow", {7, 81, 90, 10}, 0},
    {tLightMapDialog::kLandscapeShadeId, eDialogItem::eCheckBox, "Landscape shade", {100, 57, 100, 10}, 0},
    {tLightMapDialog::kLandscapeReceiveId, eDialogItem::eCheckBox, "Landscape recives shadow", {100, 69, 100, 10}, 0},
    {tLightMapDialog::kLandscapeCastId, eDialogItem::eCheckBox, "Landscape casts shadow", {100, 81, 100, 10}, 0},
    {-1, eDialogItem::eStatic, "Ambient level", {7, 99, 90, 8}, 0},
    {tLightMapDialog::kAmbientId, eDialogItem::eEdit, "", {100, 97, 40, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Antialias level", {7, 115, 90, 8}, 0},
    {tLightMapDialog::kAntialiasId, eDialogItem::eEdit, "", {100, 113, 40, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Size Multiplier:", {7, 131, 90, 8}, 0},
    {tLightMapDialog::kMultiplierId, eDialogItem::eEdit, "", {100, 129, 40, 12}, ES_AUTOHSCROLL},
    {tLightMapDialog::kEntityMapModeId, eDialogItem::eCheckBox, "Entity map mode", {145, 130, 80, 10}, 0},
    {-1, eDialogItem::eStatic, "Output filename:", {7, 147, 90, 8}, 0},
    {tLightMapDialog::kOutputId, eDialogItem::eEdit, "", {100, 145, 100, 12}, ES_AUTOHSCROLL},
    {tLightMapDialog::kBrowseId, eDialogItem::eButton, "...", {203, 144, 22, 14}, 0},
    {IDOK, eDialogItem::eButton, "OK", {120, 165, 50, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {175, 165, 50, 14}, 0},
};
const cDialogTemplate kLightMapTemplate(tLightMapDialog::kTemplateId, "LightMap generator", {0, 0, 232, 186}, 0,
                                        kLightMapItems);

// k × value, held inside the integers.
int ScaledSize(double k, int value)
{
    // Clamped while still a double, because converting a value outside the int range is undefined.
    // The fraction is dropped toward zero, so 5 halved gives 2, and doubling that again gives 4.
    return int(std::clamp(std::trunc(k * double(value)), double(INT_MIN), double(INT_MAX)));
}

void SetItemText(const CDialog& dialog, int id, const CString& text)
{
    if (CWnd* item = dialog.GetDlgItem(id))
        item->SetWindowText(text);
}
} // namespace

// Each box has its own bit, so the values can be combined freely. The member defaults, with both
// object shade and object receive off, give 0x01 + 0x02 + 0x04 + 0x08 = 0x0F. Entity map mode is
// not part of this word and is read from its own member.
int cLightMapGeneratorDialog::GetFlags() const
{
    return (m_LandscapeCastsShadow ? 0x01 : 0) | (m_LandscapeReceivesShadow ? 0x02 : 0) | (m_LandscapeShade ? 0x04 : 0) |
           (m_ObjectsCastShadow ? 0x08 : 0) | (m_ObjectsReceiveShadow ? 0x10 : 0) | (m_ObjectsShade ? 0x20 : 0);
}

void cLightMapGeneratorDialog::ApplyMultiplier(const CString& text)
{
    const CString limited = text.Left(kMultiplierTextLimit);
    // Text without a leading number reads as 0 and negative numbers stay negative; the clamp below
    // raises both to 1.
    const long read = std::strtol(limited.GetString(), nullptr, 10);
    const int multiplier = int(std::clamp(read, 1L, long(INT_MAX)));
    // A float ratio: 8 → 4 halves the size rather than zeroing it.
    const double k = double(multiplier) / double(std::max(m_Multiplier, 1));
    // The members are taken to be sized for the old multiplier. With a width of 512, going from 8
    // to 16 gives k = 2 and a width of 1024; entering the same multiplier again gives k = 1 and
    // changes nothing.
    m_Width = ScaledSize(k, m_Width);
    m_Height = ScaledSize(k, m_Height);
    m_X1 = float(k * double(m_X1));
    m_Y1 = float(k * double(m_Y1));
    // Stored last, since the ratio above needs the old value. The next change is measured from
    // this one.
    m_Multiplier = multiplier;
}

BOOL cLightMapGeneratorDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The size kept from an earlier run is not rescaled here; it simply counts as the size for
    // multiplier 8 from now on.
    m_Multiplier = kDefaultMultiplier;
    SetItemText(*this, kOutputId, kDefaultOutput);
    // This text must show the same number as kDefaultMultiplier, or the edit and the ratio's base
    // would disagree.
    SetItemText(*this, kMultiplierId, "8");
    return TRUE;
}

void cLightMapGeneratorDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kWidthId, m_Width);
    DDX_Text(dx, kHeightId, m_Height);
    DDX_Text(dx, kWindowX0Id, m_X0);
    DDX_Text(dx, kWindowY0Id, m_Y0);
    DDX_Text(dx, kWindowX1Id, m_X1);
    DDX_Text(dx, kWindowY1Id, m_Y1);
    DDX_Check(dx, kObjectsShadeId, m_ObjectsShade);
    DDX_Check(dx, kObjectsReceiveId, m_ObjectsReceiveShadow);
    DDX_Check(dx, kObjectsCastId, m_ObjectsCastShadow);
    DDX_Check(dx, kLandscapeShadeId, m_LandscapeShade);
    DDX_Check(dx, kLandscapeReceiveId, m_LandscapeReceivesShadow);
    DDX_Check(dx, kLandscapeCastId, m_LandscapeCastsShadow);
    DDX_Text(dx, kAmbientId, m_Ambient);
    // The ambient level must lie between 0 and 1, and the antialias level below between 1 and 16.
    // Each check directly follows the exchange of its own field.
    DDV_MinMaxFloat(dx, m_Ambient, 0, 1);
    DDX_Text(dx, kAntialiasId, m_Antialias);
    DDV_MinMaxInt(dx, m_Antialias, 1, kLargestAntialias);
    DDX_Check(dx, kEntityMapModeId, m_EntityMapMode);
    // The name is only read from the edit, never written to it. Refreshing the dialog after a
    // multiplier change therefore leaves a typed or browsed name alone, and OnInitDialog has to
    // fill the edit itself.
    if (dx->m_bSaveAndValidate)
        DDX_Text(dx, kOutputId, m_OutputFile);
}

BOOL cLightMapGeneratorDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == kBrowseId && HIWORD(wParam) == BN_CLICKED)
    {
        Browse();
        return TRUE;
    }
    if (id == kMultiplierId && HIWORD(wParam) == EN_KILLFOCUS)
    {
        CWnd* edit = GetDlgItem(kMultiplierId);
        const CString text = edit ? edit->GetWindowText() : CString();
        // Saves first, so that sizes typed just before are the ones scaled; otherwise the refresh
        // below would overwrite them with values computed from older members.
        UpdateData(TRUE);
        ApplyMultiplier(text);
        CString shown;
        // Shows the number actually taken: "12x" becomes 12 and "abc" becomes 1.
        shown.Format("%d", m_Multiplier);
        SetItemText(*this, kMultiplierId, shown);
        UpdateData(FALSE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void cLightMapGeneratorDialog::OnCancel()
{
    // The object outlives the window, so the owner can tell a cancelled run afterwards. This class
    // sets the flag only here and does not clear it.
    m_Cancelled = true;
    CDialog::OnCancel();
}

void cLightMapGeneratorDialog::Browse()
{
    // OFN_NOCHANGEDIR keeps browsing from changing the current directory, against which a relative
    // name such as the default one is resolved.
    CFileDialog dialog(TRUE, "tga", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                       "Targa Files (*.tga)|*.tga|All Files (*.*)|*.*||", this);
    // The chosen path goes into the edit only; m_OutputFile takes it at the next saving exchange.
    // Cancelling the file dialog leaves the edit as it was.
    if (dialog.DoModal() == IDOK)
        SetItemText(*this, kOutputId, dialog.GetPathName());
}
