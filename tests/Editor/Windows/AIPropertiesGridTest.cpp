// The property grid over the game's AI objects without a display: a squad's
// command and goal managers show as read-only branches whose rows follow the
// squad's command as it is given, a unit's "Skill" is chosen from its
// own kind's command list, and a squad's "MayHelpTo" from the other squads
// of its side.
#include "Editor/Windows/PropertyEditor.h"
#include "Editor/Windows/PropertyGrid.h"

#include "Common/Reflection/EditorAttribute.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/SquadCommandManager.h"
#include "Platform/Framework/GridModel.h"

#include "InfoTestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The command's number is also the text that the "Type" row shows for it.
constexpr int kGridMoveCommand = 1;

// Answers the multi-string dialog with a set choice and keeps what it was offered.
class cSkillChoosers : public cEditorChoosers
{
public:
    // The choosers are installed for the whole program while this object lives, and the previous
    // ones are put back at its end. Objects of this class must therefore end in the reverse order
    // of their making.
    cSkillChoosers() : m_Previous(SetEditorChoosers(this)) {}
    ~cSkillChoosers() override { SetEditorChoosers(m_Previous); }
    // A copy would put the previous choosers back a second time, at the wrong moment, so copying
    // is ruled out.
    cSkillChoosers(const cSkillChoosers&) = delete;
    cSkillChoosers& operator=(const cSkillChoosers&) = delete;

    bool ChooseColor(Argb, Argb&) override { return false; }
    bool ChooseFolder(const CString&, CString&) override { return false; }
    bool ChooseFile(const CString&, const CString&, CString&) override { return false; }
    // Returning true stands for a dialog closed with OK, so the answer is taken over; the other
    // choosers return false, as if cancelled.
    bool EditMultiString(const CString& choices, const CString&, CString& result) override
    {
        offered = choices.GetString();
        result = answer;
        return true;
    }
    bool EditMultilineText(const CString&, CString&) override { return false; }
    CString GetCurrentFolder() override { return "/"; }

    std::string offered;
    CString answer = "MOVE|STOP";

private:
    cEditorChoosers* m_Previous;
};

class AIPropertiesGridTest : public testing::Test
{
protected:
    // The old rows are removed before the new object is set, so rows found afterwards belong to it
    // alone. Expanding is switched on first so that nested fields get rows and RowOf can find
    // them. A null object detaches the grid from the last one.
    void Show(cObject* object)
    {
        grid.SetExpandAll(true);
        grid.RemoveRows(cPropertyGrid::kRootRow, model.GetRows());
        grid.SetObject(object);
        grid.RefreshAll();
    }

    // The first row from `from` on named `name`; -1 when none is.
    int RowOf(const char* name, int from = cPropertyGrid::kRootRow) const
    {
        // The search includes the row it starts from and runs to the end of the grid, not to the
        // end of a branch. A name that occurs more than once is reached by starting at the row of
        // its parent.
        for (int row = from; row < model.GetRows(); ++row)
            if (model.GetCellText(row, cPropertyGrid::kNameCol) == name)
                return row;
        return -1;
    }
    std::string Value(int row) const { return model.GetCellText(row, cPropertyGrid::kValueCol).GetString(); }

    cInfoTestScene scene;
    cGridModel model;
    // The grid works on the model by reference, so the model is declared first and destroyed last.
    cPropertyGrid grid{model, "Props"};
};
} // namespace

TEST_F(AIPropertiesGridTest, TheSquadsManagersShowReadOnlyAndFollowItsCommand)
{
    cSquad& squad = scene.AddSquad("Alpha", 1, 3, {0, 0, 0});
    Show(&squad);
    for (const char* name : {"CommandManager", "GoalManager"})
    {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name;
        EXPECT_EQ(model.GetCellText(row, cPropertyGrid::kEditableCol), "0") << name;
        // A deeper outline level on the next row means that the manager has at least one field
        // below it.
        EXPECT_GT(model.GetRowOutlineLevel(row + 1), model.GetRowOutlineLevel(row)) << name << " opens on its fields";
    }
    const int manager = RowOf("CommandManager");
    ASSERT_GE(RowOf("ActualCommand", manager), 0);
    // "Type" is too common a name to look up from the top, so the search goes through the manager
    // and then its actual command.
    const int type = RowOf("Type", RowOf("ActualCommand", manager));
    ASSERT_GE(type, 0);
    EXPECT_EQ(Value(type), "0") << "EMPTY";

    // An order given to the squad shows in the same rows once the grid refreshes.
    cSquadCommandManager& commands = *squad.GetCommandManager();
    commands.ExecuteCommand(cAICommand(kGridMoveCommand, cCommandTarget(tVec3<float>{10, 20, 0})), false);
    // The row number found before the order is used again: a refresh must change the text in place
    // and not move the rows.
    grid.RefreshAll();
    EXPECT_EQ(Value(type), "1") << "MOVE";
    commands.CompleteCommand();
    grid.RefreshAll();
    EXPECT_EQ(Value(type), "0") << "EMPTY again";
}

TEST_F(AIPropertiesGridTest, AUnitsSkillIsChosenFromItsKindsCommands)
{
    cSkillChoosers choosers;
    // Two kinds are tried so that a list fixed for all units, or kept from the unit shown before,
    // would not match.
    for (const char* kind : {"cSoldier", "cTruck"})
    {
        tEntityOf<cUnit> unit(ObjectCast<cUnit>(cClass::FindClass(kind)->CreateObject()));
        ASSERT_NE(unit, nullptr) << kind;
        Show(unit.get());
        const int skill = RowOf("Skill", RowOf("Knowledge"));
        ASSERT_GE(skill, 0) << kind;
        cPropertyEditor* editor = grid.GetRowEditor(skill);
        ASSERT_NE(editor, nullptr) << kind;
        // The button runs the whole path: the editor offers the unit's commands to the installed
        // choosers and writes the answer into the unit's knowledge.
        editor->OnButton();
        EXPECT_EQ(choosers.offered, unit->GetCommandList().GetString()) << "a " << kind << " offers its own commands";
        EXPECT_EQ(std::string(unit->GetKnowledge()->GetSkill().GetString()), "MOVE|STOP") << kind;
        // The unit dies at the end of this pass while the grid lives on, so the grid has to let go
        // of it first.
        Show(nullptr);
    }
}

TEST_F(AIPropertiesGridTest, ASquadsMayHelpToIsChosenFromTheOtherSquadsOfItsSide)
{
    cSkillChoosers choosers;
    choosers.answer = "Charlie";
    cSquad& alpha = scene.AddSquad("Alpha", 1, 1, {0, 0, 0});
    scene.AddSquad("Bravo", 1, 1, {10, 0, 0});
    // Delta is of side 2 and stands between the two squads of side 1, so the list has to skip it
    // and go on to Charlie.
    scene.AddSquad("Delta", 2, 1, {20, 0, 0});
    scene.AddSquad("Charlie", 1, 1, {30, 0, 0});
    // The host has its own list of squads, filled here by hand in the order in which they were
    // added, and emptied again at the end of the test.
    scene.host.squads.assign(scene.game.squads.begin(), scene.game.squads.end());
    Show(&alpha);
    const int row = RowOf("MayHelpTo");
    ASSERT_GE(row, 0);
    cPropertyEditor* editor = grid.GetRowEditor(row);
    ASSERT_NE(editor, nullptr) << "the row opens a chooser";
    editor->OnButton();
    EXPECT_EQ(choosers.offered, "Bravo|Charlie") << "its own side's squads in the world's order, not itself";
    grid.RefreshAll();
    EXPECT_EQ(Value(row), "Charlie");
    EXPECT_EQ(std::string(alpha.GetMayHelpTo().GetString()), "Charlie");
    Show(nullptr);
    scene.host.squads.clear();
}
