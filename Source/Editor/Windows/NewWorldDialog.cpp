/*
 * Lays out the world size dialog as a static item table and moves its two edit fields to and from
 * m_Length and m_Width, range-checking each one.
 */
#include "Editor/Windows/NewWorldDialog.h"

#include "Platform/Framework/DialogValidation.h"

namespace
{
using tNewWorld = cNewWorldDialog;
const cDialogItemTemplate kNewWorldItems[] = {
    {-1, eDialogItem::eGroupBox, " Landscape ", {7, 7, 112, 52}, 0},
    {-1, eDialogItem::eStatic, "&Width:", {15, 22, 30, 8}, 0},
    {tNewWorld::kWidthId, eDialogItem::eEdit, "", {50, 20, 60, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "&Length:", {15, 40, 30, 8}, 0},
    {tNewWorld::kLengthId, eDialogItem::eEdit, "", {50, 38, 60, 12}, ES_AUTOHSCROLL},
    {IDOK, eDialogItem::eButton, "OK", {127, 7, 50, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {127, 25, 50, 14}, 0},
};
const cDialogTemplate kNewWorldTemplate(tNewWorld::kTemplateId, "Create new world", {0, 0, 184, 66}, 0, kNewWorldItems);
} // namespace

void cNewWorldDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kLengthId, m_Length);
    // Each range check follows the transfer of its own field, because it tests the member that
    // transfer has just filled: 33 and 2049 pass, 32 and 2050 do not.
    DDV_MinMaxInt(dx, m_Length, kSmallestSize, kLargestSize);
    DDX_Text(dx, kWidthId, m_Width);
    DDV_MinMaxInt(dx, m_Width, kSmallestSize, kLargestSize);
}
