// A global parameter that the Info window's "Unit.StatusInfo" page reads ten
// times a second, left out of a copy of the bundled tree, met in the editor
// form on the demo level: the designer is told once in a "Vantrel" box, and
// the page goes on following the unit.
#include "Editor/Windows/InfoDlg.h"
#include "Editor/Windows/InfoPageRegistry.h"
#include "Editor/Windows/UnitStatusInfo.h"
#include "Game/AI/AICommand.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace
{
class InfoMissingDataAppTest : public EditorAppTest
{
protected:
    // The data's "Vantrel" boxes that name the text.
    long BoxesNaming(const std::string& text) const
    {
        return std::count_if(boxes.begin(), boxes.end(), [&](const std::string& box) {
            return box.rfind("Vantrel: ", 0) == 0 && box.find(text) != std::string::npos;
        });
    }
};

int StatusPageIndex()
{
    const cInfoPageRegistry& registry = *cInfoPageRegistry::Instance();
    for (int i = 0; i < registry.GetCount(); ++i)
        if (dynamic_cast<cUnitStatusInfo*>(registry.GetAt(i)))
            return i;
    return -1;
}

// The first member of a squad of the other side than `squad`; null when none is.
cUnit* EnemyOf(const cSquad& squad, const cSquadCollection& squads)
{
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        const auto* other = ObjectCast<cSquad>(squads.GetAt(i));
        if (other && other->GetOwner() != squad.GetOwner() && other->GetMemberCount() > 0)
            return other->GetMember(0);
    }
    return nullptr;
}
} // namespace

TEST_F(InfoMissingDataAppTest, AParameterTheStatusPageReadsIsToldOnceAndThePageGoesOn)
{
    static constexpr const char* kMissing = "terraindefence_lose_range";
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm(false, [this] {
        const std::string file = "inf/Gamelogic/GlobalParameters.inf";
        std::string parameters = tree.Read(file);
        for (size_t at = parameters.find(kMissing); at != std::string::npos; at = parameters.find(kMissing, at))
            parameters.replace(at, std::strlen(kMissing), "terraindefence_range_lost");
        tree.Write(file, parameters);
    });
    EXPECT_EQ(BoxesNaming(kMissing), 0) << "nothing reads it while the level loads";
    cWorld& world = *cGame::Existing()->GetWorld();
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    cSquad* squad = nullptr;
    for (int i = 0; i < squads.GetCount() && !squad; ++i)
        if (auto* candidate = ObjectCast<cSquad>(squads.GetAt(i)); candidate && candidate->GetMemberCount() > 0)
            squad = candidate;
    ASSERT_NE(squad, nullptr);
    cUnit& member = *squad->GetMember(0);
    cUnit* enemy = EnemyOf(*squad, squads);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(member.GetWeaponByStyle(member.GetSelectedWeapon()), nullptr) << "the attack is worked out with a weapon";
    member.SetAttackTarget(cCommandTarget(enemy));
    world.GetSelector()->SelectOnly(squad);

    auto* editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    cInfoDlg& info = editor->GetInfo();
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kInfoCommand));
    ASSERT_TRUE(PumpUntil([&] { return info.IsWindowVisible() && info.GetCurrentPage() == 0; }));
    const int page = StatusPageIndex();
    ASSERT_GE(page, 0);
    info.GetPageList()->SetCurSel(page);
    info.SendMessage(WM_COMMAND, MAKEWPARAM(cInfoDlg::kPageListId, CBN_SELCHANGE));
    auto* status = dynamic_cast<cUnitStatusInfo*>(info.GetObject());
    ASSERT_NE(status, nullptr);

    EXPECT_TRUE(FramesUntil([&] { return BoxesNaming(kMissing) > 0; }, std::chrono::seconds(30)))
        << "the designer is told";
    // The page reads the unit on every tick after it: two turns of it show.
    for (float direction : {1.25f, 2.5f})
    {
        member.SetDirection(direction);
        EXPECT_TRUE(FramesUntil([&] { return status->GetUnitDirection() == direction; }, std::chrono::seconds(30)));
    }
    EXPECT_EQ(BoxesNaming(kMissing), 1) << "once";
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kInfoCommand));
    world.GetSelector()->ClearSelection();
}
