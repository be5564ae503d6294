// Formations: member offsets turned with the squad, lookups by name, the
// editor's name list and the object file round trip (the bundled one too).
#include "Game/AI/Formation.h"

#include "Common/System/Exception.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
// Builds formations in memory and loads them from object files, then checks what callers read
// back: member offsets turned by an angle, lookups by name, the joined name list, and a save and
// reload. MakeFormation returns a bare heap pointer, which a test either wraps in a unique_ptr or
// inserts into a cFormations collection. The file test works in a temporary tree set as the data
// root, so its short file names resolve there.
cFormation* MakeFormation(const char* name, std::initializer_list<tVec3<float>> places)
{
    auto* formation = new cFormation;
    formation->SetName(name);
    for (const tVec3<float>& p : places)
    {
        auto* place = new cFormationPosition;
        place->SetPosition(p);
        // Index -1 appends, so places keep the order of the list and can be looked up by their
        // index in it.
        formation->InsertPosition(place, -1);
    }
    return formation;
}

TEST(Formation, MemberOffsetsTurnWithTheSquad)
{
    // A positive angle turns the offset clockwise: x' = x cos + y sin, y' = y cos - x sin. A
    // quarter turn takes (1, 0) to (0, -1) and (0, 1) to (1, 0). The height 5 plays no part, and
    // an index outside the list gives a zero offset.
    std::unique_ptr<cFormation> formation(MakeFormation("A", {{1, 0, 0}, {0, 1, 5}}));
    const float quarter = 1.5707963267948966f;
    const struct
    {
        int index;
        float angle, x, y;
    } cases[] = {{0, 0.0f, 1, 0}, {0, quarter, 0, -1}, {1, quarter, 1, 0}, {2, 0.0f, 0, 0}, {-1, 0.0f, 0, 0}};
    for (const auto& c : cases)
    {
        const tVec2 offset = formation->GetMemberOffset(c.index, c.angle);
        EXPECT_NEAR(offset.x, c.x, 1e-6f) << c.index << " " << c.angle;
        EXPECT_NEAR(offset.y, c.y, 1e-6f) << c.index << " " << c.angle;
    }
    // The direction is set in degrees but read back in radians: 90 becomes 1.5707964.
    formation->GetPositionAt(1)->SetDirection(90.0f);
    formation->GetPositionAt(1)->SetFixedDirection(true);
    EXPECT_FLOAT_EQ(formation->GetPositionDirection(1), quarter);
    EXPECT_TRUE(formation->GetPositionFixedDirection(1));
    EXPECT_FALSE(formation->GetPositionFixedDirection(7)) << "no place past the last";
    EXPECT_EQ(formation->GetPositionDirection(7), 0.0f);
}

TEST(Formation, LookupsFallBackToTheFirstAndTheEnumListsEveryName)
{
    cFormations formations;
    try
    {
        formations.GetFormation("A");
        ADD_FAILURE() << "no formations: the lookup throws";
    }
    catch (const cException& none)
    {
        EXPECT_EQ(Str(none.GetMessage()), "Nincsenek formaciok megadva");
        EXPECT_EQ(Str(none.GetKind()), kSimpleExceptionKind);
    }
    formations.InsertAt(MakeFormation("A", {}), -1);
    formations.InsertAt(MakeFormation("B", {}), -1);
    EXPECT_EQ(Str(formations.GetFormation("B")->GetName()), "B");
    // An empty name and one differing only in case both miss, and a miss gives the first formation
    // instead of throwing.
    EXPECT_EQ(Str(formations.GetFormation("")->GetName()), "A");
    EXPECT_EQ(Str(formations.GetFormation("b")->GetName()), "A");
    EXPECT_EQ(Str(formations.GetNames()), "|A|B");
    // The enum is made before the collection is installed and still shows its names afterwards, so
    // the text is looked up at each call.
    cFormationsEnum names;
    EXPECT_EQ(Str(names.GetText()), "");
    cFormations::Install(&formations);
    EXPECT_EQ(Str(names.GetText()), "|A|B");
    // The collection is a local of this test, so it is uninstalled before it goes out of scope.
    cFormations::Install(nullptr);
}

TEST(Formation, TheBundledFileRoundTripsAndBrokenFilesAreRefused)
{
    const cTempTree tree;
    const cDataRootGuard root(tree.Root());
    std::filesystem::copy(std::filesystem::path(VANTREL_DATA_DIR) / "inf/Gamelogic/Formations.inf",
                          tree.Root() / "bundled.inf");
    std::unique_ptr<cFormations> bundled;
    ASSERT_EQ(ThrownMessage([&] { bundled = LoadFormations("bundled.inf"); }), "");
    ASSERT_EQ(bundled->GetCount(), 4);
    EXPECT_EQ(Str(bundled->GetNames()), "|Sparse|Line|Column|Wedge");
    for (int i = 0; i < bundled->GetCount(); ++i)
    {
        EXPECT_EQ(bundled->GetAt(i)->GetPositionCount(), 12);
        EXPECT_FALSE(bundled->GetAt(i)->GetDisplayedName().IsEmpty());
    }
    SaveFormations(*bundled, "copy.inf");
    std::unique_ptr<cFormations> copy = LoadFormations("copy.inf");
    ASSERT_EQ(copy->GetCount(), 4);
    // Offsets are compared exactly, so saving must not round the coordinates. The angle 0.3 mixes
    // x and y into both results, which lets either coordinate reveal a loss.
    for (int f = 0; f < 4; ++f)
        for (int p = 0; p < 12; ++p)
        {
            const tVec2 a = bundled->GetAt(f)->GetMemberOffset(p, 0.3f), b = copy->GetAt(f)->GetMemberOffset(p, 0.3f);
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
        }

    // A missing file yields an empty collection, not a null pointer or an exception.
    EXPECT_EQ(LoadFormations("missing.inf")->GetCount(), 0);
    // An emptied file, blanks and line ends at most, is a game without formations.
    for (const char* emptied : {"", "\r\n", " \t\n\n"})
    {
        tree.Write("emptied.inf", emptied);
        std::unique_ptr<cFormations> none;
        EXPECT_EQ(ThrownMessage([&] { none = LoadFormations("emptied.inf"); }), "") << testing::PrintToString(emptied);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->GetCount(), 0);
    }
    tree.Write("comment.inf", "; no formations\n");
    EXPECT_THROW(LoadFormations("comment.inf"), cException) << "text that holds no collection is refused";
    // The nesting is well formed here, so it is the nan coordinate that gets the file refused.
    tree.Write("nan.inf", "[: cFormations]\n{\n[Formations *]\n{\n[: cFormation]\n{\nName = X\n[Positions *]\n{\n"
                          "[: cFormationPosition]\n{\nPosition = nan, 0, 0\n}\n}\n}\n}\n}\n");
    EXPECT_THROW(LoadFormations("nan.inf"), cException);
    // A readable object of another class at the root is refused too.
    tree.Write("other.inf", "[: cFormationPosition]\n{\nDirection = 3\n}\n");
    EXPECT_THROW(LoadFormations("other.inf"), cException);
}
} // namespace
