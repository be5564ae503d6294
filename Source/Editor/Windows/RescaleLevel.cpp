/*
 * Asks for a new level size and an anchor, chosen from a three by three block of radio buttons.
 * The constructor takes the current size, OnInitDialog puts it into the fields, and OnDestroy
 * reads the entries back into members for the caller to use once the dialog has closed.
 */
#include "Editor/Windows/RescaleLevel.h"

#include "Common/System/DecimalNumber.h"
#include "Platform/Framework/RadioButton.h"

namespace
{
using tRescale = CRescaleLevel;
constexpr short kAnchorSize = 20;
constexpr short kAnchorLeft = 50;
constexpr short kAnchorTop = 100;

// Buttons run row by row from the top left. Index 5 is column 2, row 1: left 50 + 2 * 20 = 90, top
// 100 + 1 * 20 = 120.
constexpr cDialogItemTemplate Anchor(int index)
{
    return {tRescale::kFirstAnchorId + index, eDialogItem::eRadioButton, "",
            {static_cast<short>(kAnchorLeft + index % 3 * kAnchorSize),
             static_cast<short>(kAnchorTop + index / 3 * kAnchorSize), kAnchorSize, kAnchorSize},
            0};
}

const cDialogItemTemplate kRescaleItems[] = {
    {IDOK, eDialogItem::eButton, "OK", {117, 7, 50, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {117, 24, 50, 14}, 0},
    {-1, eDialogItem::eGroupBox, "Current", {7, 7, 102, 40}, 0},
    {-1, eDialogItem::eStatic, "Width:", {14, 19, 30, 8}, 0},
    {tRescale::kCurrentWidthId, eDialogItem::eStatic, "", {50, 19, 50, 8}, 0},
    {-1, eDialogItem::eStatic, "Height:", {14, 31, 30, 8}, 0},
    {tRescale::kCurrentHeightId, eDialogItem::eStatic, "", {50, 31, 50, 8}, 0},
    {-1, eDialogItem::eGroupBox, "New", {7, 51, 102, 44}, 0},
    {-1, eDialogItem::eStatic, "Width:", {14, 63, 30, 8}, 0},
    {tRescale::kNewWidthId, eDialogItem::eEdit, "", {50, 61, 50, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Height:", {14, 78, 30, 8}, 0},
    {tRescale::kNewHeightId, eDialogItem::eEdit, "", {50, 76, 50, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Anchor:", {14, 100, 30, 8}, 0},
    Anchor(0), Anchor(1), Anchor(2), Anchor(3), Anchor(4), Anchor(5), Anchor(6), Anchor(7), Anchor(8),
};
const cDialogTemplate kRescaleTemplate(tRescale::kTemplateId, "Rescale Level", {0, 0, 174, 161}, 0, kRescaleItems);

CString SizeText(int size)
{
    CString text;
    text.Format("%d", size);
    return text;
}

int ReadSize(const CDialog& dialog, int id)
{
    const CWnd* field = dialog.GetDlgItem(id);
    // A missing field reads as 0.
    return field ? ReadDecimalInteger(field->GetWindowText().GetString()) : 0;
}
} // namespace

CRescaleLevel::CRescaleLevel(int width, int height, CWnd* parent)
    : CDialog(kTemplateId, parent), m_Width(width), m_Height(height)
{
}

BOOL CRescaleLevel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The new size starts out equal to the current one, so OK without typing returns the same
    // size.
    for (int id : {kCurrentWidthId, kNewWidthId})
        if (CWnd* field = GetDlgItem(id))
            field->SetWindowText(SizeText(m_Width));
    for (int id : {kCurrentHeightId, kNewHeightId})
        if (CWnd* field = GetDlgItem(id))
            field->SetWindowText(SizeText(m_Height));
    if (auto* centre = GetDialogItem<CRadioButton>(*this, kFirstAnchorId + kCentreAnchor))
        centre->Check();
    return TRUE;
}

void CRescaleLevel::OnDestroy()
{
    // The centre stands when no button is checked.
    m_Anchor = kCentreAnchor;
    for (int index = 0; index < kAnchorCount; ++index)
        if (auto* button = GetDialogItem<CRadioButton>(*this, kFirstAnchorId + index);
            button && button->GetCheck() == BST_CHECKED)
            m_Anchor = index;
    // The fields are read before the base call, while the controls still exist. Nothing here asks
    // how the dialog was closed, so the members are also filled after Cancel and the caller must
    // go by the dialog's result.
    m_NewHeight = ReadSize(*this, kNewHeightId);
    m_NewWidth = ReadSize(*this, kNewWidthId);
    CDialog::OnDestroy();
}
