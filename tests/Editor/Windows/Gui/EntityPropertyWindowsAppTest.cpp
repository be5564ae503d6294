// The program in its editor form on the bundled demo level, as a level
// designer reads and edits entities in their property windows: a placed
// soldier opened from the entity list and its prototype from the prototype
// list show their name in a row that cannot be edited; the effect names of
// a kind without an effect-server template, and of a weapon type whose
// template the game lacks, offer only the empty list.
#include "Editor/Windows/PrototypeListDialog.h"
#include "Editor/Windows/TableEditor.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/combobox.h>

#include <string>
#include <vector>

namespace
{
// The Tables menu's "Weapon types" command.
constexpr UINT kWeaponTypesCommand = 32827;

class EntityPropertyWindowsAppTest : public EditorAppTest
{
protected:
    void SetUp() override
    {
        EditorAppTest::SetUp();
        world = StartOnDemoLevel();
        ASSERT_NE(world, nullptr);
        editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(RunFrames(2));
    }

    // The list shown by its command, its rows filled, and the named row opened.
    void Open(UINT command, cObjectListDialog& list, const CString& name)
    {
        ASSERT_TRUE(Frame()->RunCommand(command));
        ASSERT_TRUE(WaitForRefill(list));
        EditRow(list, name);
        CPropertyDialog* window = list.GetPropertyWindow();
        ASSERT_NE(window, nullptr);
        wxGrid* view = GridView(window->GetGridControl());
        ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen(); }));
    }

    // The name row: the object's name, not editable, while the scale beside it is.
    static void ExpectReadOnlyName(const CPropertyDialog& window, const CString& name)
    {
        const int row = PropertyRow(window, "Name");
        ASSERT_GT(row, 0) << "a Name row";
        EXPECT_EQ(window.GetGridControl()->GetCellText(row, cPropertyGrid::kValueCol), name);
        EXPECT_FALSE(ValueCellEditable(window, row));
        const int scale = PropertyRow(window, "Scale");
        ASSERT_GT(scale, 0);
        EXPECT_TRUE(ValueCellEditable(window, scale)) << "another row of the window is edited";
    }

    // What the cell's drop-down offers once its editor opens (wx row and
    // column); the editor is closed again without a change.
    static std::vector<std::string> Offered(wxGrid& view, int row, int col)
    {
        view.SetGridCursor(row, col);
        PumpFor(2);
        if (!view.CanEnableCellControl())
            return {"<not editable>"};
        view.EnableCellEditControl();
        if (!view.IsCellEditControlShown())
            return {"<not editable>"};
        wxGridCellEditor* cell = view.GetCellEditor(row, col);
        std::vector<std::string> entries;
        if (const auto* list = dynamic_cast<wxComboBox*>(cell->GetControl()))
            for (unsigned i = 0; i < list->GetCount(); ++i)
                entries.push_back(list->GetString(i).ToStdString());
        else
            entries.push_back("<free text>");
        cell->Reset();
        cell->DecRef();
        view.DisableCellEditControl();
        PumpFor(2);
        return entries;
    }

    cWorld* world = nullptr;
    cEditorWindows* editor = nullptr;
};

const std::vector<std::string> kEmptyList{"Empty list"};
} // namespace

TEST_F(EntityPropertyWindowsAppTest, ASoldierAndItsPrototypeShowTheirNameReadOnly)
{
    const auto* squad = ObjectCast<cSquad>(world->GetEntities().Find("AlliedRiflemen1"));
    ASSERT_NE(squad, nullptr);
    const cUnit* soldier = squad->GetMember(0);
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(soldier->GetPrototype(), nullptr);

    Open(cEditorWindows::kEntityListCommand, editor->GetEntityList(), soldier->GetName());
    const CPropertyDialog& entityWindow = editor->GetEntityProperties();
    ASSERT_EQ(entityWindow.GetObject(), soldier);
    ExpectReadOnlyName(entityWindow, soldier->GetName());

    const CString prototype = soldier->GetPrototype()->GetName();
    CPrototypeListDialog& prototypes = editor->GetPrototypeList();
    Open(cEditorWindows::kPrototypeListCommand, prototypes, prototype);
    const CPropertyDialog& prototypeWindow = *prototypes.GetPropertyWindow();
    ASSERT_EQ(prototypeWindow.GetObject(), soldier->GetPrototype());
    ExpectReadOnlyName(prototypeWindow, prototype);
    Frame()->DestroyWindow();
}

TEST_F(EntityPropertyWindowsAppTest, EffectNamesOfAMissingOrUnknownTemplateOfferOnlyTheEmptyList)
{
    // A kind whose effects companion names no template.
    CPrototypeListDialog& prototypes = editor->GetPrototypeList();
    Open(cEditorWindows::kPrototypeListCommand, prototypes, "Barrel");
    CPropertyDialog& window = *prototypes.GetPropertyWindow();
    const auto* barrel = ObjectCast<cEntity>(window.GetObject());
    ASSERT_NE(barrel, nullptr);
    ASSERT_EQ(barrel->GetEffects()->GetEffectName(), "");
    const int effects = PropertyRow(window, "Effects");
    ASSERT_GT(effects, 0);
    window.GetGridControl()->SetIsCollapsed(effects, kGridExpanded);
    PumpFor(2);
    wxGrid& view = *GridView(window.GetGridControl());
    for (const char* name : {"DestroyEffect", "HitEffect"})
    {
        const int row = PropertyRow(window, name, 3);
        ASSERT_GT(row, effects) << name;
        EXPECT_EQ(Offered(view, row - 1, cPropertyGrid::kValueCol), kEmptyList) << name;
    }
    EXPECT_EQ(barrel->GetEffects()->GetEffectName(), "") << "looking changed nothing";

    // A weapon type naming a template the game does not have, in the table editor.
    cWeaponTypeCollection* weapons = cGame::Existing()->GetWeaponTypes();
    ASSERT_NE(weapons, nullptr);
    ASSERT_GT(weapons->GetRowCount(), 0);
    auto* weapon = static_cast<cWeaponType*>(weapons->GetRow(0));
    weapon->SetEffectServerName("Nowhere");
    const CString chosen = weapon->GetEffectNameImpact();
    ASSERT_TRUE(Frame()->RunCommand(kWeaponTypesCommand));
    cTableEditor& table = editor->GetTableEditor();
    wxGrid& cells = *GridView(table.GetGrid());
    ASSERT_TRUE(PumpUntil([&] { return cells.IsShownOnScreen() && table.IsFilled(); }));
    int impact = 0;
    while (impact < table.GetGrid()->GetCols() && table.GetGrid()->GetCellText(0, impact) != "EffectNameImpact")
        ++impact;
    ASSERT_LT(impact, table.GetGrid()->GetCols());
    EXPECT_EQ(Offered(cells, 0, impact), kEmptyList);
    EXPECT_EQ(weapon->GetEffectNameImpact(), chosen) << "looking changed nothing";
    Frame()->DestroyWindow();
}
