/*
 * Lays out a small modal form with three number boxes and moves their values to and from the
 * public members. The caller fills the members before showing the dialog and reads them after OK;
 * DoDataExchange does the transfer in both directions.
 */
#include "Editor/Windows/EntityDuplicatorProps.h"

#include "Platform/Framework/DialogValidation.h"

namespace
{
using tDuplicatorProps = CEntityDuplicatorProps;
const cDialogItemTemplate kDuplicatorItems[] = {
    {-1, eDialogItem::eStatic, "X Add percent", {7, 9, 60, 8}, 0},
    {tDuplicatorProps::kXAddId, eDialogItem::eEdit, "", {70, 7, 50, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Y Add percent", {7, 27, 60, 8}, 0},
    {tDuplicatorProps::kYAddId, eDialogItem::eEdit, "", {70, 25, 50, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Rotation angle", {7, 45, 60, 8}, 0},
    {tDuplicatorProps::kRotationId, eDialogItem::eEdit, "", {70, 43, 50, 12}, ES_AUTOHSCROLL},
    {IDOK, eDialogItem::eButton, "OK", {130, 7, 50, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {130, 25, 50, 14}, 0},
};
const cDialogTemplate kDuplicatorTemplate(tDuplicatorProps::kTemplateId, "Entity mover properties", {0, 0, 187, 62}, 0,
                                          kDuplicatorItems);
} // namespace

void CEntityDuplicatorProps::DoDataExchange(CDataExchange* dx)
{
    // Each range check directly follows its own transfer, so a refusal concerns the box just read.
    // Limits are inclusive: -1000 passes for an add percent and 1001 does not, and a rotation may
    // be 0 to 90.
    DDX_Text(dx, kXAddId, m_XAddPercent);
    DDV_MinMaxFloat(dx, m_XAddPercent, -kAddLimit, kAddLimit);
    DDX_Text(dx, kYAddId, m_YAddPercent);
    DDV_MinMaxFloat(dx, m_YAddPercent, -kAddLimit, kAddLimit);
    DDX_Text(dx, kRotationId, m_RotationAngle);
    DDV_MinMaxFloat(dx, m_RotationAngle, 0, kLargestRotation);
}
