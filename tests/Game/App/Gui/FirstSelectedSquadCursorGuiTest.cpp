// The cursor over an enemy tells what a right click would order the first
// squad of the selection, not what any squad of it could do: the demo's
// riflemen, who may only move, selected before the snipers, who may fire,
// show the move cursor over the insurgents; the snipers first, no longer.
#include "Game/AI/Knowledge.h"
#include "Game/AI/PFMap.h"
#include "Game/AI/SightServer.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/MainViewport.h"

// Last: the window tests' support brings wx, whose macros would clash with the reflection's.
#include "Game/App/Gui/BundledAppTest.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{
constexpr const char* kCursorSnipers = "AlliedSnipers1";
constexpr int kCursorMoveOrder = 1;
constexpr int kCursorFireOrder = 7;
constexpr int kCursorFireMultipleOrder = 28;
// A path-grid cell no one may enter.
constexpr uint8_t kCursorBlockedCell = 255;
// How far from the riflemen the enemy is put, in world units.
constexpr float kCursorEnemyDistance = 14.0f;

class FirstSelectedSquadCursorGuiTest : public BundledAppTest
{
protected:
    // Whether the path grid's cell under the point is open ground.
    static bool IsOpenGround(cWorld& world, const tVec3<float>& point)
    {
        const cPFMap* map = world.GetPathFinder() ? world.GetPathFinder()->GetPathMap() : nullptr;
        const int x = int(point.x), y = int(point.y);
        return map && point.x >= 0 && point.y >= 0 && map->Contains(x, y) &&
               map->GetStaticGrid()[map->CellIndex(x, y)] != kCursorBlockedCell;
    }

    // A point `distance` from `from` on open ground that the camera shows;
    // false when none of eight directions has one.
    bool OpenGroundNear(cWorld& world, const tVec3<float>& from, float distance, tVec3<float>& point) const
    {
        for (int i = 0; i < 8; ++i)
        {
            const float angle = float(i) * std::numbers::pi_v<float> / 4.0f;
            point = from + tVec3<float>{distance * std::cos(angle), distance * std::sin(angle), 0};
            point.z = world.GetHeightServer()->GetHeight(point.x, point.y);
            int px = 0, py = 0;
            if (IsOpenGround(world, point) && DevicePoint(world, point, px, py))
                return true;
        }
        return false;
    }

    // The pointer on a member of the squad that the player's side sees, as a
    // player nudges it up his drawn height until the view picks him, with
    // open ground behind him (where a move would lead).
    bool PointAtASeenMember(cWorld& world, cSquad& squad)
    {
        const int side = Game().GetLocalSide();
        cMainViewport& view = *Dialog<cInGameScreen>().GetViewport();
        for (int m = 0; m < squad.GetMemberCount(); ++m)
        {
            cUnit& member = *squad.GetMember(m);
            if (!world.GetSightServer()->IsSeenBySide(member, side))
                continue;
            for (const float share : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
                if (PointTheMouseAt(world, member.GetPos() + tVec3<float>{0, 0, member.GetModelHeight() * share}) &&
                    view.PickedEntityRef() == &member && IsOpenGround(world, view.PickedPointRef()))
                    return true;
        }
        return false;
    }

    static std::string Cursor() { return cMouse::Instance().GetCurrentCursor()->name.GetString(); }
};
} // namespace

TEST_F(FirstSelectedSquadCursorGuiTest, OverAnEnemyTheCursorOffersWhatTheFirstSelectedSquadMayOrder)
{
    cWorld& world = PlayTheDemoWithoutRain();
    auto& riflemen = Find<cSquad>(world, kPlayersRiflemen);
    auto& snipers = Find<cSquad>(world, kCursorSnipers);
    auto& enemy = Find<cSquad>(world, kEnemyRiflemen);
    riflemen.GetKnowledge()->Learn(kCursorMoveOrder);
    riflemen.GetKnowledge()->Block(kCursorFireOrder);
    riflemen.GetKnowledge()->Block(kCursorFireMultipleOrder);
    snipers.GetKnowledge()->Learn(kCursorFireOrder);

    ASSERT_TRUE(LookAt(world, riflemen.GetPos()));
    tVec3<float> spot;
    ASSERT_TRUE(OpenGroundNear(world, riflemen.GetPos(), kCursorEnemyDistance, spot)) << "open ground in view";
    enemy.SetPos(spot);
    const auto seen = [&] {
        for (int m = 0; m < enemy.GetMemberCount(); ++m)
            if (world.GetSightServer()->IsSeenBySide(*enemy.GetMember(m), Game().GetLocalSide()))
                return true;
        return false;
    };
    ASSERT_TRUE(FramesUntil(seen, std::chrono::seconds(30))) << "the player's squads see the enemy";

    cWorldSelector& selector = *world.GetSelector();
    selector.SelectOnly(&riflemen);
    selector.Select(&snipers);
    ASSERT_TRUE(PointAtASeenMember(world, enemy)) << "the pointer on an enemy";
    EXPECT_EQ(Cursor(), "MOVE") << "the riflemen, selected first, may only move there";

    selector.SelectOnly(&snipers);
    selector.Select(&riflemen);
    ASSERT_TRUE(PointAtASeenMember(world, enemy)) << "the pointer on an enemy again";
    EXPECT_NE(Cursor(), "MOVE") << "the snipers, selected first, are offered their fire";
    CloseLikeAPlayer();
}
