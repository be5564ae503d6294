/*
 * Asks for a class and a name, and closes with OK only once Accept has passed both. The grid is
 * bound in DoDataExchange, filled at the first paint and read back in Accept. m_ChosenClass starts
 * as the preselected class and ends as the answer.
 */
#include "Editor/Windows/NewPrototypeDialog.h"

#include "Common/Reflection/NamedObjectCollection.h"
#include "Editor/Windows/ClassBrowserDialog.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/MessageBox.h"

namespace
{
const cDialogItemTemplate kNewPrototypeItems[] = {
    {CNewPrototypeDialog::kGridId, eDialogItem::eGrid, "", {7, 7, 186, 160}, 0},
    {-1, eDialogItem::eStatic, "Name", {7, 176, 30, 8}, 0},
    {CNewPrototypeDialog::kNameId, eDialogItem::eEdit, "", {40, 174, 153, 12}, ES_AUTOHSCROLL},
    {IDOK, eDialogItem::eButton, "OK", {89, 194, 50, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {143, 194, 50, 14}, 0},
};
const cDialogTemplate kNewPrototypeTemplate(CNewPrototypeDialog::kTemplateId, "Create new Prototype", {0, 0, 200, 215}, 0,
                                            kNewPrototypeItems);
} // namespace

CNewPrototypeDialog::CNewPrototypeDialog(cNamedObjectCollection* library, cClass* preselected, CWnd* parent)
    : CDialog(kTemplateId, parent), m_ChosenClass(preselected), m_Library(library)
{
}

CNewPrototypeDialog::~CNewPrototypeDialog()
{
    // The grid holds a pointer to this dialog as its event receiver, so it is cleared before the
    // dialog goes away.
    if (m_Grid)
        m_Grid->SetEvents(nullptr);
}

void CNewPrototypeDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kGridId, m_Grid);
    if (m_Grid)
        m_Grid->SetEvents(this);
    DDX_Text(dx, kNameId, m_Name);
}

void CNewPrototypeDialog::OnPaint()
{
    if (m_Filled || !m_Grid)
        return;
    // Set before filling, so neither a nested nor a later paint refills the grid and resets the
    // user's selection.
    m_Filled = true;
    CClassBrowserDialog::FillClassGrid(*m_Grid, cEntity::GetStaticClass());
    CClassBrowserDialog::SelectClassRow(*m_Grid, m_ChosenClass);
}

bool CNewPrototypeDialog::Accept()
{
    // Brings the typed name into m_Name before it is looked up below.
    UpdateData(TRUE);
    cClass* chosen = m_Grid ? CClassBrowserDialog::CurrentClass(*m_Grid) : nullptr;
    if (!chosen)
    {
        MessageBox(CClassBrowserDialog::kNoClassSelected, "", MB_OK);
        return false;
    }
    // Without a library the name is not checked for duplicates.
    if (m_Library && m_Library->Contains(m_Name))
    {
        MessageBox("A Prototype with name '" + m_Name + "' already exists.", "", MB_OK);
        return false;
    }
    // Stored only after both checks, so a refused attempt keeps the earlier class.
    m_ChosenClass = chosen;
    return true;
}

void CNewPrototypeDialog::OnOK()
{
    if (Accept())
        EndDialog(IDOK);
}
