// The markers of unseen fire: near-duplicate directions refused, the
// life of a marker by game time, the bar beside the victim, and a victim
// that leaves takes its markers along.
#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/OnScreenMarkers.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Drives the markers with a host whose clock is set by hand and which records bars instead of
// drawing them. A test adds markers for attackers placed around one victim, moves the clock, calls
// the update and then looks at the recorded bars and the marker count. The two do not change
// together: a marker past its visible time is kept until its fade time is over.
class cRecordingMarkersHost : public iOnScreenMarkersHost
{
public:
    int GetGameTimeMs() const override { return now; }
    int GetVisibleMs() const override { return 3000; }
    int GetFadeMs() const override { return 5000; }
    void DrawBar(const tVec3<float>& nearEnd, const tVec3<float>& farEnd, uint32_t colour) override
    {
        bars.push_back({nearEnd, farEnd, colour});
    }

    struct cBar
    {
        tVec3<float> nearEnd, farEnd;
        uint32_t colour;
    };
    int now = 1000;
    std::vector<cBar> bars;
};

class OnScreenMarkersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto made = std::make_unique<cRecordingMarkersHost>();
        // The plain pointer is taken before ownership moves to the markers, and is valid only as
        // long as they live.
        host = made.get();
        markers = std::make_unique<cOnScreenMarkers>(std::move(made));
        victim.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        victim->SetPos({50, 50, 0});
    }
    void TearDown() override
    {
        // The markers were made with a reference to the victim, so they go first. The victim is
        // then released from its pointer and ended by its own Destruct, not by delete.
        markers.reset();
        victim.release()->Destruct();
    }
    // An attacker ten units away in the direction of that angle.
    cEnemyMarker* From(float angle)
    {
        // Angle 0 puts the attacker at 60, 50, which is towards +x from the victim at 50, 50.
        return new cEnemyMarker({50 + 10 * std::cos(angle), 50 + 10 * std::sin(angle), 0}, *victim);
    }

    cRecordingMarkersHost* host = nullptr;
    std::unique_ptr<cOnScreenMarkers> markers;
    std::unique_ptr<cUnit> victim;
};

TEST_F(OnScreenMarkersTest, ASecondMarkerFromNearlyTheSameDirectionIsRefused)
{
    markers->Add(From(0));
    markers->Add(From(0.49f));
    EXPECT_EQ(markers->GetCount(), 1);
    // Measured against the marker at 0. Had the one at 0.49 been kept, this one would lie just
    // 0.11 from it and be refused too.
    markers->Add(From(0.6f));
    EXPECT_EQ(markers->GetCount(), 2);
}

TEST_F(OnScreenMarkersTest, AMarkerIsDrawnBesideTheVictimThenKeptUnseenThenDropped)
{
    markers->Add(From(0));
    markers->UpdateAll();
    ASSERT_EQ(host->bars.size(), 1u) << "age 0 is drawn";
    const auto& bar = host->bars[0];
    // The attacker stands towards +x: the bar lies on that side, 2 and 5.25 past the radius, give or take the bob.
    EXPECT_NEAR(bar.nearEnd.x, 50 + 1 + 2, 0.26f);
    EXPECT_NEAR(bar.farEnd.x, 50 + 1 + 5.25f, 0.26f);
    // The bob moves both ends together, so the length, 5.25 - 2 = 3.25, is held to a much tighter
    // tolerance than the positions.
    EXPECT_NEAR(bar.farEnd.x - bar.nearEnd.x, 3.25f, 1e-4f);
    EXPECT_FLOAT_EQ(bar.nearEnd.y, 50);
    EXPECT_EQ(bar.colour & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_GE(bar.colour >> 24, 129u);

    // Age 4000 lies between the visible 3000 and the fade's 5000; the later step of 1001 brings it
    // to 5001, just past the end.
    host->now += 4000;
    markers->UpdateAll();
    EXPECT_EQ(host->bars.size(), 1u) << "older than visible: not drawn";
    EXPECT_EQ(markers->GetCount(), 1) << "but kept";
    host->now += 1001;
    markers->UpdateAll();
    EXPECT_EQ(markers->GetCount(), 0) << "older than the fade: gone";
}

TEST_F(OnScreenMarkersTest, AVictimLeavingTakesItsMarkersAndNoMarkerIsMadeByName)
{
    markers->Add(From(0));
    // Far enough from the first direction to be kept, so there are two markers to forget.
    markers->Add(From(2));
    markers->Forget(*victim);
    EXPECT_EQ(markers->GetCount(), 0);
    for (const char* name : {"cOnScreenMarker", "cEnemyMarker"})
    {
        try
        {
            delete cClass::FindClass(name)->CreateObject();
            ADD_FAILURE() << name << " was made by name";
        }
        catch (const cException& error)
        {
            EXPECT_EQ(Str(error.GetMessage()), std::string(name) + " cannot be created indirectly.");
        }
    }
}
} // namespace
