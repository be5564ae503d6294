// Waypoints: placed markers take their prototype's colour, show and tint
// their model only while the world shows waypoints, ranged ones draw three
// circles and river points their water and flow lines; FindNearest picks
// the three river points the position lies furthest downstream of within
// 40; the enumerations' texts.
#include "Game/Entities/Waypoint.h"

#include "NatureFixture.h"

#include "Game/Entities/EntityCompanions.h"

#include "Common/Scene/Camera.h"
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "TestSupport/StdString.h"

#include <cmath>

namespace
{
// The nature host, with the world's waypoint switch, its waypoints and a camera.
class cMarkerHost : public cNatureHost
{
public:
    using cNatureHost::cNatureHost;

    bool ShowsWaypoints() const override { return shows; }
    // Appends in list order and does not empty the output first. The order matters, because
    // FindNearest keeps it between points with equal facings.
    void GetWaypoints(tArray<cEntity*>& out) const override
    {
        for (cEntity* waypoint : waypoints)
            out.Add(waypoint);
    }
    cCamera* GetCamera() const override { return camera; }

    bool shows = true;
    std::vector<cEntity*> waypoints;
    cCamera* camera = nullptr;
};

// A rotation about z as a unit quaternion, hence the half angle. Heading(0) is the identity; a
// quarter turn takes +y to -x.
Quaternion Heading(float radians) { return {0, 0, std::sin(radians / 2), std::cos(radians / 2)}; }

class WaypointTest : public cNatureFixture
{
protected:
    // The constructor runs before SetUp, so the flag is already set when the base fixture's SetUp
    // runs. Without the recorded draws the line counts below would have nothing to read.
    WaypointTest() { setup.keepUserDraws = true; }

    void SetUp() override
    {
        cNatureFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Arrow", "box.tga", kBoxMaterial);
        markerModel = WriteModel("arrow.bmod", writer.Finish());
        camera.SetEye({0, -20, 10});
        camera.SetTarget({0, 0, 0});
        camera.Invalidate();
        markers.camera = &camera;
    }

    template <class tMarker>
    tMarker& Kind(const char* name, Argb colour, bool withModel = true)
    {
        tMarker& prototype = Prototype<tMarker>(name);
        prototype.SetModelColor(colour);
        // A kind without a model is enough where positions and flow alone are tested.
        if (withModel)
            prototype.GetProps()->SetModelName(markerModel.c_str());
        return prototype;
    }

    template <class tMarker>
    tMarker& PlaceMarker(tMarker& prototype, const char* name, const tVec3<float>& position)
    {
        tMarker& marker = Place(prototype, name, position);
        // The host's list is what the world reports as its waypoints, so a marker placed without
        // this step would not be found by FindNearest. The list holds plain pointers and owns
        // nothing.
        markers.waypoints.push_back(&marker);
        return marker;
    }

    // Gives one entry per material pass, so a pass left untinted shows up as a differing element.
    static std::vector<uint32_t> Tints(cEntity& marker)
    {
        std::vector<uint32_t> tints;
        for (cMaterial* material : marker.GetModel()->GetMaterials())
            for (int i = 0; i < material->GetPassCount(); ++i)
                tints.push_back(material->GetPass(i).TextureFactor);
        return tints;
    }

    size_t DrawsOf(D3DPRIMITIVETYPE type)
    {
        size_t count = 0;
        // The recorded draws pile up over a test, so a count covers everything drawn so far, not
        // just the last marker.
        for (const cRecordedUserDraw& draw : Device().GetUserDraws())
            count += draw.type == type;
        return count;
    }

    std::string markerModel;
    cCamera camera;
    // Declared after camera, whose address it holds, so it is destroyed before the camera is.
    cMarkerHost markers{root, scene};
};

TEST_F(WaypointTest, PlacedMarkersShowTheirPrototypesColourAndTheirOwnTint)
{
    cWaypoint& red = Kind<cWaypoint>("Red", 0xFFFF0000);
    cWaypoint& blue = Kind<cWaypoint>("Blue", 0xFF0000FF);
    cWaypoint& a = PlaceMarker(red, "Red1", {1, 1, 0});
    cWaypoint& b = PlaceMarker(blue, "Blue1", {2, 2, 0});
    EXPECT_EQ(a.GetModelColor(), 0xFFFF0000u);
    a.SetModelColor(0xFF00FF00);
    a.Reinit();
    EXPECT_EQ(a.GetModelColor(), 0xFFFF0000u) << "the prototype's colour again";
    EXPECT_EQ(Prototype<cWaypoint>("Plain").GetModelColor(), 0x80FFFFFFu);

    // Both markers draw before either is examined: if they shared materials, the later blue tint
    // would have overwritten the red one.
    a.Draw();
    b.Draw();
    EXPECT_EQ(Tints(a), std::vector<uint32_t>(Tints(a).size(), 0xFFFF0000u));
    EXPECT_EQ(Tints(b), std::vector<uint32_t>(Tints(b).size(), 0xFF0000FFu)) << "one model file, two tints";
    // The expected list takes its length from the actual one, so an empty list would match itself
    // and prove nothing.
    EXPECT_FALSE(Tints(a).empty());
    EXPECT_FALSE(a.GetModel()->IsHidden());

    // Flipping the switch does not touch the model by itself; the next Draw brings its hidden flag
    // into line, in both directions.
    markers.shows = false;
    a.Draw();
    EXPECT_TRUE(a.GetModel()->IsHidden());
    markers.shows = true;
    a.Draw();
    EXPECT_FALSE(a.GetModel()->IsHidden());
}

TEST_F(WaypointTest, RangedWaypointsDrawThreeCirclesAndRiverPointsTwoLinesWhileShown)
{
    cRangedWaypoint& area = PlaceMarker(Kind<cRangedWaypoint>("Area", 0xFF00FF00), "Area1", {5, 5, 0});
    cRiverpoint& river = PlaceMarker(Kind<cRiverpoint>("River", 0xFF0000FF), "River1", {8, 8, 0});
    EXPECT_EQ(area.GetRange(), 5.0f);
    EXPECT_EQ(river.GetWaterHeigth(), 1.0f);

    area.Draw();
    EXPECT_EQ(DrawsOf(D3DPT_LINESTRIP), 3u);
    const size_t linesBefore = Device().GetUserDraws().size();
    river.Draw();
    // The total of all primitive types is compared, so a river point adds its two lines and no
    // circles.
    EXPECT_EQ(Device().GetUserDraws().size(), linesBefore + 2);

    markers.shows = false;
    const size_t before = Device().GetUserDraws().size();
    area.Draw();
    river.Draw();
    EXPECT_EQ(Device().GetUserDraws().size(), before) << "nothing while waypoints are hidden";
}

TEST_F(WaypointTest, FindNearestGivesTheThreePointsFurthestUpstreamOfThePositionWithin40)
{
    cRiverpoint& kind = Kind<cRiverpoint>("River", 0xFF0000FF, false);
    // All flow along +y (heading 0): a position above them lies downstream.
    PlaceMarker(kind, "Behind", {0, -10, 0});                         // position downstream: facing 1
    cRiverpoint& ahead = PlaceMarker(kind, "Ahead", {0, 10, 0});      // upstream: facing 0
    cRiverpoint& side = PlaceMarker(kind, "Side", {10, 0, -1});       // beside: about 0.5
    cRiverpoint& far = PlaceMarker(kind, "Far", {0, -40, -1});        // water point exactly 40 away
    cRiverpoint& ahead2 = PlaceMarker(kind, "Ahead2", {0, 20, 0});    // upstream too: facing 0
    EXPECT_EQ(far.GetWaterHeigth(), 1.0f);

    tArray<cRiverpoint::tNearPoint> near;
    // A leftover record makes the count of 3 below prove that the output is cleared.
    near.Add({nullptr, 0, 0}); // emptied first
    cRiverpoint::FindNearest(0, 0, 0, near);
    ASSERT_EQ(near.count, 3);
    // Facing decides the order, not distance: Side is nearest at 10 but comes last, and Ahead2 is
    // chosen at about 20 while Behind, at about 10, drops out with its facing of 1.
    EXPECT_EQ(near[0].point, &ahead);
    EXPECT_EQ(near[1].point, &ahead2) << "equal facings in the world's order";
    EXPECT_EQ(near[2].point, &side);
    EXPECT_NEAR(near[0].facing, 0.0f, 1e-6f);
    // Distance is measured to the water point, one unit above the base: from the origin to (0, 10,
    // 1) it is the root of 100 + 1. The facing of exactly 0 shows that the height does not tilt
    // that value.
    EXPECT_NEAR(near[0].distance, std::sqrt(101.0f), 1e-4f);

    // At a point's base the facing is one half; the heading turns the flow.
    cRiverpoint::FindNearest(10, 0, -1, near);
    ASSERT_GE(near.count, 1);
    bool found = false;
    for (const auto& record : near)
        if (record.point == &side)
        {
            EXPECT_FLOAT_EQ(record.facing, 0.5f);
            found = true;
        }
    EXPECT_TRUE(found);
    side.SetRot(Heading(float(M_PI) / 2));
    EXPECT_NEAR(side.GetFlow().x, -1.0f, 1e-6f);
    EXPECT_NEAR(side.GetFlow().y, 0.0f, 1e-6f);

    cRiverpoint::FindNearest(500, 500, 0, near);
    EXPECT_EQ(near.count, 0) << "none within 40";
}

TEST_F(WaypointTest, TheEnumerationsListTheSidesAndTheWorldsWaypoints)
{
    EXPECT_EQ(Str(cHQOwnerEnum().GetText()), "#1;1 - Insurgent|#2;2 - Allied|#3;3 - Civilian|");
    // A flag that was given no owner belongs to side 2, the one listed as Allied above.
    EXPECT_EQ(Prototype<cHQFlag>("Other").GetOwner(), 2);
    for (const char* name : {"cWaypoint", "cRangedWaypoint", "cHQFlag", "cPanicpoint", "cRiverpoint"})
    {
        // Creation by class name also proves that each marker type is registered and can be made
        // through reflection.
        cObject* made = cClass::FindClass(name)->CreateObject();
        EXPECT_FALSE(static_cast<cEntity*>(made)->IsOrdinaryEntity()) << name;
        static_cast<cEntity*>(made)->Destruct();
    }
}
} // namespace
