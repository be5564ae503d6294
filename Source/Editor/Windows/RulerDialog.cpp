/*
 * Keeps two world points, a current one and an origin, and shows both with the difference and
 * distance derived from them. Either setter stores its point, writes that point's three fields and
 * then has the four derived fields recomputed, so the readout follows whichever point moved last.
 * The text for the entity under the mouse bypasses this path and is passed through unchanged. The
 * dialog's layout is a static table of items built by a row macro.
 */
#include "Editor/Windows/RulerDialog.h"

#include "Common/System/DecimalNumber.h"

#include <cmath>

namespace
{
using tRuler = cRulerDialog;
constexpr short kLabelWidth = 14;
constexpr short kFieldWidth = 44;
constexpr short kUnitWidth = 8;
constexpr short kRowHeight = 12;

// A labelled field with its unit, in a group's column.
#define VANTREL_RULER_ROW(label, id, x, y)                                                                             \
    {-1, eDialogItem::eStatic, label, {x, static_cast<short>((y) + 2), kLabelWidth, 8}, 0},                            \
        {id, eDialogItem::eEdit, "", {static_cast<short>((x) + kLabelWidth), y, kFieldWidth, 11}, ES_READONLY},        \
        {-1, eDialogItem::eStatic, "m", {static_cast<short>((x) + kLabelWidth + kFieldWidth + 2),                      \
                                         static_cast<short>((y) + 2), kUnitWidth, 8}, 0}

// Each macro row expands to three items: label, read-only field and unit. The row at x 8, y 12
// puts its label at (8, 14), its field at (22, 12) and its "m" at (68, 14). The static items share
// the id -1 since nothing looks them up.
const cDialogItemTemplate kRulerItems[] = {
    {-1, eDialogItem::eGroupBox, "Current", {4, 2, 82, 56}, 0},
    VANTREL_RULER_ROW("X:", tRuler::kCurrentIds[0], 8, 12),
    VANTREL_RULER_ROW("Y:", tRuler::kCurrentIds[1], 8, 12 + kRowHeight),
    VANTREL_RULER_ROW("Z:", tRuler::kCurrentIds[2], 8, 12 + 2 * kRowHeight),
    {-1, eDialogItem::eGroupBox, "Origin", {90, 2, 82, 56}, 0},
    VANTREL_RULER_ROW("X:", tRuler::kOriginIds[0], 94, 12),
    VANTREL_RULER_ROW("Y:", tRuler::kOriginIds[1], 94, 12 + kRowHeight),
    VANTREL_RULER_ROW("Z:", tRuler::kOriginIds[2], 94, 12 + 2 * kRowHeight),
    {-1, eDialogItem::eGroupBox, "General", {176, 2, 99, 56}, 0},
    VANTREL_RULER_ROW("dX:", tRuler::kDifferenceIds[0], 180, 10),
    VANTREL_RULER_ROW("dY:", tRuler::kDifferenceIds[1], 180, 10 + 9),
    VANTREL_RULER_ROW("dZ:", tRuler::kDifferenceIds[2], 180, 10 + 18),
    VANTREL_RULER_ROW("Dist:", tRuler::kDistanceId, 180, 10 + 27),
    {-1, eDialogItem::eStatic, "Mouse over:", {180, 48, 36, 8}, 0},
    {tRuler::kMouseOverId, eDialogItem::eEdit, "", {216, 46, 55, 11}, ES_READONLY | ES_AUTOHSCROLL},
};
#undef VANTREL_RULER_ROW
const cDialogTemplate kRulerTemplate(tRuler::kTemplateId, "Ruler", {0, 0, 279, 62}, WS_THICKFRAME, kRulerItems);
} // namespace

void cRulerDialog::SetCurrent(float x, float y, float z)
{
    m_Current = {x, y, z};
    ShowPoint(kCurrentIds, m_Current);
    UpdateDifferences();
}

void cRulerDialog::SetOrigin(float x, float y, float z)
{
    m_Origin = {x, y, z};
    ShowPoint(kOriginIds, m_Origin);
    UpdateDifferences();
}

void cRulerDialog::SetMouseOver(const CString& text)
{
    if (CWnd* field = GetDlgItem(kMouseOverId))
        field->SetWindowText(text);
}

void cRulerDialog::ShowPoint(const int (&ids)[3], const tVec3<float>& point)
{
    ShowNumber(ids[0], point.x);
    ShowNumber(ids[1], point.y);
    ShowNumber(ids[2], point.z);
}

void cRulerDialog::UpdateDifferences()
{
    // Current minus origin, so the sign tells the direction from the origin: current (3, 4, 0)
    // with origin (0, 0, 0) shows 3.00, 4.00, 0.00 and the distance 5.00.
    const tVec3<float> difference{m_Current.x - m_Origin.x, m_Current.y - m_Origin.y, m_Current.z - m_Origin.z};
    ShowPoint(kDifferenceIds, difference);
    ShowNumber(kDistanceId, std::sqrt(difference.x * difference.x + difference.y * difference.y +
                                      difference.z * difference.z));
}

void cRulerDialog::ShowNumber(int id, float value)
{
    // A field that isn't there is skipped, which lets the setters store their points without a
    // window.
    if (CWnd* field = GetDlgItem(id))
        field->SetWindowText(FormatDecimal("%.02f", value));
}
