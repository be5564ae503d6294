// The in-game screen's command panel: the buttons of the commands the whole
// selection can carry out, packed five to a row without gaps from where
// "MOVE_Button" stands, the pressed or waiting command drawn pressed, the
// first squad's ammunition beside its buttons and the squads' movement style.
#include "Game/Screens/InGameScreen.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismButton.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Prism/PrismEvents.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/Knowledge.h"
#include "Game/Entities/Squad.h"

#include <algorithm>

namespace
{
// UpdateCommandPanel walks one fixed table of names and command numbers, asks IsCommandAvailable
// about each row and gives the next free cell to each button it shows. A button press stores the
// command's name through PressCommandButton. The release clears that name in SelectCommand, which
// either issues the command at once or sets a targeting mode in which it waits for its target. The
// next panel update reads those members to decide which button is drawn pressed, so the drawing
// follows the state and is not set by the handlers.
struct cPanelButton
{
    const char* name;
    int commandType;
};

// The panel's order: the order in which offered buttons take their places.
constexpr cPanelButton kPanelOrder[] = {
    {"MOVE_Button", 1},
    {"HIDE_Button", 5},
    {"FIRE_Button", 7},
    {"FIRE_MULTIPLE_Button", 28},
    {"STOP_Button", 24},
    {"FIRE_SECONDARY_Button", 8},
    {"GUARD_Button", 6},
    {"ASSAULT_Button", 11},
    {"FORMATION_Button", 12},
    {"PLACE_CLAYMORE_Button", 9},
    {"DETONATE_CLAYMORE_Button", 10},
    {"REQUEST_SMOKE_Button", 13},
    {"FIRE_ILLUMINATION_Button", 14},
    {"REQUEST_AIR_STRIKE_Button", 15},
    {"REQUEST_ARTILLERY_Button", 16},
    {"REMOVE_TRAP_Button", 17},
    {"THROW_SATCHEL_Button", 20},
    {"THROW_GRENADE_Button", 18},
    {"THROW_SMOKE_GRENADE_Button", 19},
    {"HEAL_Button", 21},
    {"MOUNT_Button", 22},
    {"UNMOUNT_Button", 23},
};
// The count of buttons placed so far is split by this number: the remainder is the column, the
// quotient the row.
constexpr int kPanelColumns = 5;
// An ammunition label sits this far left of and below its button's corner.
constexpr float kAmmoLabelDx = -5.0f;
// Positive y runs down the screen, as the rows of the grid do.
constexpr float kAmmoLabelDy = 12.0f;
constexpr const char* kPanelStyleImage = "MOVEMENT_STYLE_Image";
constexpr const char* kPanelStyleButton = "MOVEMENT_STYLE_Button";
constexpr const char* kPanelFormationMenu = "FormationSelectorMenu";
// Movement styles count from 1, so style 1 takes entry 0, "Crawl", and style 3 takes entry 2,
// "Run".
constexpr const char* kPanelStyleNames[] = {"Crawl", "Walk", "Run"};

// The buttons' binding order (a button may come twice: the later pair wins).
constexpr const char* kPanelBindingOrder[] = {
    "MOVE_Button",           "HIDE_Button",          "FIRE_Button",
    "FIRE_MULTIPLE_Button",  "FIRE_SECONDARY_Button", "GUARD_Button",
    "ASSAULT_Button",        "FORMATION_Button",     "PLACE_CLAYMORE_Button",
    "DETONATE_CLAYMORE_Button", "REQUEST_SMOKE_Button", "FIRE_ILLUMINATION_Button",
    "REQUEST_AIR_STRIKE_Button", "REQUEST_ARTILLERY_Button", "REMOVE_TRAP_Button",
    "THROW_SATCHEL_Button",  "THROW_SATCHEL_Button", "THROW_GRENADE_Button",
    "THROW_SMOKE_GRENADE_Button", "HEAL_Button",    "MOUNT_Button",
    "UNMOUNT_Button",        "STOP_Button",
};

// Compares the text and not the pointers, since the binding list holds its own literals. A name
// without a row gives 0, a number for which SelectCommand does nothing beyond its resets.
int PanelCommandOf(const char* name)
{
    for (const cPanelButton& button : kPanelOrder)
        if (std::string_view(button.name) == name)
            return button.commandType;
    return 0;
}

// Showing or hiding plays the control's sounds and tracks: only a change does.
void ShowPanelControl(cPrismControl* control, bool shown)
{
    // The null test lets callers hand over the result of FindControl directly, so a layout without
    // the control is simply passed over.
    if (!control || control->IsVisible() == shown)
        return;
    if (shown)
        control->Show();
    else
        control->Hide();
}

void MovePanelControl(cPrismControl& control, float x, float y)
{
    // Only area 0 is moved. A control without areas has no position to set and is left alone.
    if (control.GetAreas().GetCount() > 0)
        control.GetAreas().SetAreaPosition(0, x, y);
}

// Label names count from 1, so callers must raise their counter before asking for a name.
CString AmmoLabelName(int label)
{
    CString name;
    name.Format("SpecAmmo%d", label);
    return name;
}
} // namespace

// Each button gets two events with the same command number: the press only marks the button, the
// release chooses the command.
void cInGameScreen::BindCommandButtons()
{
    for (const char* name : kPanelBindingOrder)
    {
        const uint32_t type = uint32_t(PanelCommandOf(name));
        SetControlEvent(name, MakeEvent(kGuiLeftReleased, this, &cInGameScreen::SelectCommand, type));
        SetControlEvent(name, MakeEvent(kGuiLeftPressed, this, &cInGameScreen::PressCommandButton, type));
    }
}

// One squad that cannot carry out the command is enough to refuse it for the whole selection. With
// nothing selected the loop has nothing to refuse and the answer is true, so a caller must rule
// out an empty selection first, as UpdateCommandPanel does.
bool cInGameScreen::IsCommandAvailable(int commandType) const
{
    for (const cSquad* squad : SelectedSquads())
    {
        const cKnowledge* knowledge = squad->GetKnowledge();
        if (!knowledge || !knowledge->CanDo(commandType) || !squad->CanUseCommandWeapon(commandType))
            return false;
    }
    return true;
}

void cInGameScreen::UpdateCommandPanel()
{
    const std::vector<cSquad*> selected = SelectedSquads();
    const cSquad* first = selected.empty() ? nullptr : selected.front();
    // The first squad alone decides whether the player may give orders. When this is true, first
    // is not null, which the ammunition count below relies on.
    const bool controllable = first && first->GetPlayerControlEnabled();
    cPrismControl* origin = FindControl(kPanelOrder[0].name);
    const bool hasGrid = origin && origin->GetAreas().GetCount() > 0;
    // The grid's corner and cell size are copied before any button moves. The origin must stay the
    // first row of kPanelOrder: when it is offered it takes place 0, its own position, and when it
    // is not offered it is hidden unmoved, so the grid does not drift from one update to the next.
    const cPrism2dAreas::cRect cell = hasGrid ? origin->GetAreas().GetArea(0) : cPrism2dAreas::cRect{0, 0, 0, 0};
    // The current command keeps its number after it is done, so it counts as waiting only while a
    // targeting mode is set.
    const CString waiting = m_TargetingMode != eNoTarget ? GetCommandTypeName(m_CurrentCommand) : CString();
    int placed = 0;
    int labels = 0;
    for (const cPanelButton& row : kPanelOrder)
    {
        auto* button = FindControlAs<cPrismToggleButton>(row.name);
        if (!button)
            continue;
        if (!controllable || !IsCommandAvailable(row.commandType))
        {
            // Skipping the row without raising placed is what closes the gap: the next offered
            // button takes this cell.
            ShowPanelControl(button, false);
            continue;
        }
        ShowPanelControl(button, true);
        // With seven buttons already placed, the eighth gets column 7 % 5 = 2 and row 7 / 5 = 1,
        // two widths right of and one height below the origin.
        const float x = cell.x + float(placed % kPanelColumns) * cell.width;
        const float y = cell.y + float(placed / kPanelColumns) * cell.height;
        MovePanelControl(*button, x, y);
        const CString typeName = GetCommandTypeName(row.commandType);
        button->on = m_PressedCommandName == typeName || (!waiting.IsEmpty() && waiting == typeName);
        button->UpdateImage();
        // The count comes from the first squad only, even when several are selected. A count of
        // zero uses up no label.
        const int ammo = first->CountCommandSupply(row.commandType);
        // Ten labels exist: an eleventh count is not shown.
        if (ammo != 0 && labels < kAmmoLabels)
        {
            // Labels are handed out in the order of the buttons that need them, so a label does
            // not belong to a fixed command and must be moved with every update.
            ++labels;
            if (auto* label = FindControlAs<cPrismText>(AmmoLabelName(labels)))
            {
                CString text;
                text.Format("%d", ammo);
                label->SetText(text);
                ShowPanelControl(label, true);
                MovePanelControl(*label, x + kAmmoLabelDx, y + kAmmoLabelDy);
            }
        }
        ++placed;
    }
    // An uncontrollable selection is passed as an empty one, which hides the style controls.
    UpdateMovementStyle(controllable ? selected : std::vector<cSquad*>());
    // Hides labels left over from an earlier update. After three counts, hiding starts at
    // SpecAmmo4; with no controllable squad it starts at SpecAmmo1.
    for (int label = labels + 1; label <= kAmmoLabels; ++label)
        ShowPanelControl(FindControl(AmmoLabelName(label)), false);
}

void cInGameScreen::UpdateMovementStyle(const std::vector<cSquad*>& selected)
{
    // One squad without a vehicle is enough to show the style. An empty list gives false, so the
    // early return below also protects the call to front().
    const bool onFoot = std::any_of(selected.begin(), selected.end(), [](const cSquad* s) { return !s->HasVehicle(); });
    ShowPanelControl(FindControl(kPanelStyleImage), onFoot);
    ShowPanelControl(FindControl(kPanelStyleButton), onFoot);
    if (!onFoot)
        return;
    // The highest style among all selected squads is shown: squads at 1 and 3 together show "Run".
    int style = selected.front()->GetMovementStyle();
    for (const cSquad* squad : selected)
        style = std::max(style, squad->GetMovementStyle());
    // A style outside the table leaves the image as it was and keeps the index within the three
    // names.
    if (style >= 1 && style <= 3)
        ShowImageOf(kPanelStyleImage, kPanelStyleNames[style - 1]);
}

void cInGameScreen::SelectCommand(uint32_t commandType)
{
    m_PressedCommandName = "";
    m_CurrentCommand = int(commandType);
    // Drops whatever an earlier command was waiting for, so only the cases below that need a
    // target set a mode again.
    m_TargetingMode = eNoTarget;
    switch (commandType)
    {
    case 7: case 8: case 15: case 18: case 28:
        m_TargetingMode = eFireTarget;
        break;
    case 12:
        m_TargetingMode = eFormationChoice;
        if (auto* menu = FindControlAs<cPrismPopupMenu>(kPanelFormationMenu))
        {
            // The menu opens where the mouse stands. The mode is already set, so the command waits
            // for a formation even if the layout has no such menu.
            const cPrismCursor cursor = cPrism::GetCursor();
            menu->Open(cursor.x, cursor.y);
        }
        break;
    case 17:
        m_TargetingMode = eTrapTarget;
        break;
    case 21:
        m_TargetingMode = eHealTarget;
        break;
    case 22:
        m_TargetingMode = eMountTarget;
        break;
    case 1: case 9: case 11: case 13: case 14: case 16: case 19: case 20:
        m_TargetingMode = ePositionTarget;
        break;
    case 2: case 3: case 4: case 5: case 6: case 10: case 23: case 24:
        // These need no target and are issued at once; the mode stays eNoTarget, so their button
        // is not drawn as waiting.
        IssueSimpleCommand(int(commandType));
        break;
    default:
        // 25-27 and anything outside 1-28 wait for nothing.
        break;
    }
}

// Kept as a name because UpdateCommandPanel compares type names. SelectCommand empties it again on
// release.
void cInGameScreen::PressCommandButton(uint32_t commandType) { m_PressedCommandName = GetCommandTypeName(int(commandType)); }
