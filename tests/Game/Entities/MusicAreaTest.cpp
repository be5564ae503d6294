// Music areas and fog-of-war beacons: an area inside which squads switch
// the music once per silence drawn from its prototype's bounds (crossed
// bounds give the minimum, the silence is drawn even when the set already
// plays, RunOnce ends the area only after a switch that happened, each
// squad's check counts); a beacon's change time kept by switching it on
// again and stamped by every other change.
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/MusicArea.h"

#include "NatureFixture.h"

#include "Common/System/Random.h"
#include "Platform/Win32/SystemClock.h"
#include "TestSupport/StdString.h"

#include <string>
#include <vector>

namespace
{
// The nature host with a music server that plays `playing` and refuses
// switches while `refuses` is set.
class cMusicHost : public cNatureHost
{
public:
    using cNatureHost::cNatureHost;

    bool IsMusicSetActive(const CString& set) const override { return playing == set.GetString(); }
    bool ChangeMusicSet(const CString& set, int style, int song) override
    {
        changes.push_back(std::string(set.GetString()) + " " + std::to_string(style) + " " + std::to_string(song));
        if (refuses)
            return false;
        playing = set.GetString();
        return true;
    }

    std::string playing;
    bool refuses = false;
    std::vector<std::string> changes;
};

class cHandClock : public cSystemClock
{
public:
    uint32_t GetMilliseconds() const override { return ms; }
    uint32_t ms = 1000;
};

class MusicAreaTest : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, 77);
        battle = &Prototype<cMusicArea>("Battle");
        battle->SetSongSetName("Battle");
    }

    cMusicArea& Area(int low, int high, bool runOnce = false)
    {
        battle->SetNoSoundTimeMinInSecond(low);
        battle->SetNoSoundTimeMaxInSecond(high);
        cMusicArea& area = Place(*battle, "Battle1", {10, 10, 0});
        area.SetRunOnce(runOnce);
        return area;
    }

    cMusicHost music{root, scene};
    cMusicArea* battle = nullptr;
};

TEST_F(MusicAreaTest, ASquadInsideSwitchesTheMusicOncePerSilence)
{
    cMusicArea& area = Area(2, 2);
    EXPECT_EQ(area.GetRange(), 30.0f);
    area.Check(100, 100, 0); // outside: nothing, and no countdown
    EXPECT_TRUE(music.changes.empty());
    area.Check(40, 10, 0); // exactly at the edge counts as inside
    EXPECT_EQ(music.changes, std::vector<std::string>{"Battle 1 -1"});
    EXPECT_EQ(area.GetSilenceCountdown(), 10) << "two seconds of 200 ms checks";
    music.playing.clear();
    for (int i = 0; i < 10; ++i)
        area.Check(10, 10, 0);
    EXPECT_EQ(music.changes.size(), 1u) << "silent for ten checks";
    area.Check(10, 10, 0);
    EXPECT_EQ(music.changes.size(), 2u);
    area.SetEnabled(false);
    EXPECT_FALSE(area.IsEnabled());
}

TEST_F(MusicAreaTest, TheSilenceComesFromThePrototypesBoundsAndIsDrawnBeforeTheSetIsAsked)
{
    struct tCase
    {
        int low, high;
        int countdown; // -1: anything from low to high seconds
    };
    for (const tCase c : {tCase{5, 3, 25}, tCase{0, 0, 0}, tCase{-10, 0, 0}, tCase{1, 3, -1},
                          tCase{100000, 200000, 86400 * 5}})
    {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        cMusicArea& area = Area(c.low, c.high);
        area.SetNoSoundTimeMinInSecond(0); // the placed area's own bounds are not read
        area.SetNoSoundTimeMaxInSecond(0);
        music.playing = "Battle";
        area.Check(10, 10, 0);
        EXPECT_TRUE(music.changes.empty()) << "the set already plays";
        if (c.countdown >= 0)
            EXPECT_EQ(area.GetSilenceCountdown(), c.countdown);
        else
            EXPECT_TRUE(area.GetSilenceCountdown() >= 5 && area.GetSilenceCountdown() <= 15 &&
                        area.GetSilenceCountdown() % 5 == 0);
        End(area);
    }
}

TEST_F(MusicAreaTest, RunOnceEndsTheAreaAfterASwitchNotAfterARefusal)
{
    cMusicArea& area = Area(0, 0, true);
    music.refuses = true;
    area.Check(10, 10, 0);
    EXPECT_TRUE(area.GetActivated()) << "refused: try again";
    music.refuses = false;
    area.Check(10, 10, 0);
    EXPECT_FALSE(area.GetActivated());
    EXPECT_EQ(music.changes.size(), 2u);
    music.playing.clear();
    area.Check(10, 10, 0);
    EXPECT_EQ(music.changes.size(), 2u);
}

TEST_F(MusicAreaTest, TwoSquadsRunTheSilenceDownTwiceAsFast)
{
    cMusicArea& area = Area(1, 1);
    area.Check(10, 10, 0);
    ASSERT_EQ(area.GetSilenceCountdown(), 5);
    area.Check(11, 10, 0);
    area.Check(12, 10, 0);
    EXPECT_EQ(area.GetSilenceCountdown(), 3);
}

TEST_F(MusicAreaTest, ABeaconKeepsItsChangeTimeWhenSwitchedOnAgain)
{
    cHandClock clock;
    const cSystemClock* previous = InstallSystemClock(&clock);
    cFOWBeacon& beacon = Place(Prototype<cFOWBeacon>("Beacon"), "Beacon1", {1, 1, 0});
    EXPECT_EQ(beacon.GetChangeTime(), 1000);
    EXPECT_EQ(beacon.GetRange(), 5.0f);
    EXPECT_TRUE(beacon.GetActive());
    clock.ms = 2000;
    beacon.SetEnabled(true);
    EXPECT_EQ(beacon.GetChangeTime(), 1000) << "no blinking again";
    beacon.SetEnabled(false);
    EXPECT_EQ(beacon.GetChangeTime(), 2000);
    clock.ms = 3000;
    beacon.SetEnabled(true);
    EXPECT_EQ(beacon.GetChangeTime(), 3000);
    EXPECT_FALSE(beacon.IsEnabled());

    beacon.SetRevealed(true);
    beacon.InitControllers();
    EXPECT_FALSE(beacon.GetRevealed());
    InstallSystemClock(previous);
}

TEST_F(MusicAreaTest, TheAreaTypesAreQuotedWords)
{
    EXPECT_EQ(Str(cMusicAreaTypeEnum().GetText()), "#0;0 - \"ALL\"|#1;1 - \"WATCHED\"|");
}
} // namespace
