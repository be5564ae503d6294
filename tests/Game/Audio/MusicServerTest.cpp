// The music server: changes of set and their fades step by step, the play
// list's hand-overs, the editor pause, muting, the sound engine off, and
// the files it reads and writes.
#include "AudioRig.h"

#include "Common/Sound/SoundEffect.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/Random.h"
#include "Game/Audio/MusicServer.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
using eState = eServerStateEnum;
using eStyle = eChangingStyleEnum;

// Moves a music server one update at a time and checks its state, its songs and their volumes. A
// test adds files first, since sets refer to them by identifier, then sets, starts one with
// ChangeSet and calls Update; during a fade each update is one step. Song positions follow the
// manual clock, so no time passes unless PlayTo moves it. The server is a single instance, deleted
// before and after each test, and the server pointer is stale once a test loads or deletes the
// instance.
class MusicServerTest : public cAudioRig
{
protected:
    MusicServerTest()
    {
        cMusicServer::DeleteInstance();
        server = cMusicServer::Instance();
    }
    // Runs ahead of the rig's destructor, so the server gives up its songs while the sound engine
    // is still there.
    ~MusicServerTest() override { cMusicServer::DeleteInstance(); }

    // Writes a real wave file, so the song can play, and returns the identifier derived from its
    // name. The default length of one second is what PlayTo counts on.
    int AddFile(const std::string& name, int type = 0, double seconds = 1.0)
    {
        auto* file = new cMusicFile;
        file->SetFileType(type);
        file->SetFileName(WriteTone(name, seconds).c_str());
        server->InsertMusicFile(file, -1);
        return file->GetFileID();
    }

    // Each entry takes the type of the file with its identifier; an unknown identifier leaves the
    // entry's own default. An empty list makes a set without entries. The default priority is
    // equal for plain sets, which is enough for one to replace another.
    cMusicSet* AddSet(const char* name, const std::vector<int>& files, int priority = 10)
    {
        auto* set = new cMusicSet;
        set->SetName(name);
        set->SetPriority(priority);
        for (int id : files)
        {
            auto* entry = new cMusicSetEntry;
            entry->SetFileID(id);
            for (int i = 0; i < server->GetMusicFileCount(); ++i)
            {
                if (server->GetMusicFile(i)->GetFileID() == id)
                    entry->SetMusicType(server->GetMusicFile(i)->GetFileType());
            }
            set->InsertEntry(entry, -1);
        }
        server->InsertMusicSet(set, -1);
        return set;
    }

    // Gives -1 for no song, to tell it from a song that is there but silent at 0.
    static int Volume(const cSoundEffect* song) { return song ? song->GetRequestedVolume() : -1; }
    // The two songs' volumes after one update.
    std::pair<int, int> Step()
    {
        // The volumes are read after the update, so on the step that ends a fade the new song is
        // already in first place and the second value is -1.
        server->Update(cMusicServer::kUpdateSlot);
        return {Volume(server->GetCurrentSong()), Volume(server->GetNextSong())};
    }
    // Moves the clock so that the current song has played `percent` of its second.
    void PlayTo(float percent) { m_Clock.Advance(uint32_t(percent * 10.0f)); }

    cMusicServer* server = nullptr;
};
} // namespace

TEST(MusicFileId, IsTheCrc32OfTheNameOrMinusOneWhenEmpty)
{
    cMusicFile file;
    file.SetFileName("123456789");
    // The published check value of CRC-32 for these nine digits. The identifier is a signed int,
    // hence the cast.
    EXPECT_EQ(uint32_t(file.GetFileID()), 0xCBF43926u);
    file.SetFileName("");
    EXPECT_EQ(file.GetFileID(), -1);
}

TEST_F(MusicServerTest, ImmediateStartsAtTheMasterVolumeAndCrossfadeWithoutSongActsImmediate)
{
    AddSet("menu", {AddFile("a.wav")});
    EXPECT_TRUE(server->ChangeSet("menu", eStyle::eCrossFade));
    EXPECT_EQ(server->GetServerState(), eState::ePlaying);
    EXPECT_EQ(server->GetChangingStyle(), eStyle::eImmediate);
    EXPECT_EQ(Volume(server->GetCurrentSong()), 100);
    EXPECT_TRUE(server->GetCurrentSong()->IsPlaying());
    EXPECT_EQ(Str(server->GetCurrentSongName()), "a.wav");
    EXPECT_TRUE(server->IsSetActive("menu"));
    EXPECT_EQ(Str(server->GetCurrentSetName()), "menu");
}

TEST_F(MusicServerTest, CrossfadeOfFourStepsEndsWithTheNewSongAtTheMasterVolume)
{
    // The fade speed is a number of steps, so a larger value makes a slower fade.
    server->GetSettings()->SetFadeSpeed(4.0f);
    AddSet("menu", {AddFile("a.wav")});
    AddSet("battle", {AddFile("b.wav")});
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    ASSERT_TRUE(server->ChangeSet("battle", eStyle::eCrossFade));
    EXPECT_EQ(server->GetServerState(), eState::eChanging);
    EXPECT_TRUE(server->IsSetActive("menu"));
    EXPECT_TRUE(server->IsSetActive("battle"));
    EXPECT_EQ(Volume(server->GetNextSong()), 0) << "the new song starts silent";

    // The volumes are set from the counter before it drops: 4, 3 and 2 of 4 steps left give 100,
    // 75 and 50 for the old song and the rest for the new one.
    const std::vector<std::pair<int, int>> fade = {{100, 0}, {75, 25}, {50, 50}};
    for (const auto& volumes : fade)
        EXPECT_EQ(Step(), volumes);
    // Kept to show that the very song that faded in becomes the current one, and is not started
    // again.
    const cSoundEffect* incoming = server->GetNextSong();
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetCurrentSong(), incoming);
    EXPECT_EQ(Volume(incoming), 100) << "after 25/75 the song that took over plays at the master volume";
    EXPECT_EQ(server->GetServerState(), eState::ePlaying);
    EXPECT_EQ(Str(server->GetCurrentSetName()), "battle");
    EXPECT_FALSE(server->IsSetActive("menu"));
}

TEST_F(MusicServerTest, FadeOutFadeInRunsTheOldSongDownThenTheNewOneUp)
{
    server->GetSettings()->SetFadeSpeed(4.0f);
    AddSet("menu", {AddFile("a.wav")});
    AddSet("battle", {AddFile("b.wav")});
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    ASSERT_TRUE(server->ChangeSet("battle", eStyle::eFadeOutFadeIn));
    std::vector<std::pair<int, int>> volumes;
    // Each half of this style takes the full four steps, so it needs eight updates where a
    // cross-fade needs four.
    for (int step = 0; step < 8; ++step)
        volumes.push_back(Step());
    // Down 100, 75, 50, 25 with the new song silent; the fourth step swaps;
    // up 0, 25, 50, 75, and the last step leaves the master volume.
    const std::vector<std::pair<int, int>> expected = {{100, 0}, {75, 0}, {50, 0}, {0, -1},
                                                       {0, -1},  {25, -1}, {50, -1}, {100, -1}};
    EXPECT_EQ(volumes, expected);
    EXPECT_EQ(server->GetServerState(), eState::ePlaying);
}

TEST_F(MusicServerTest, FadeToStopAndAFadeOfItsOwnLength)
{
    server->GetSettings()->SetFadeSpeed(4.0f);
    AddSet("menu", {AddFile("a.wav")});
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    // A length of 0 means the fade speed of the settings, here four steps; any other number used
    // below is the fade's own length.
    server->FadeOut(eStyle::eFadeToStop, 0);
    EXPECT_EQ(server->GetServerState(), eState::eChanging);
    for (int expected : {100, 75, 50})
        EXPECT_EQ(Step().first, expected);
    // The fourth step would set 25, but as the last one it ends the fade and drops song and set.
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetServerState(), eState::eStopped);
    EXPECT_EQ(server->GetCurrentSong(), nullptr);
    EXPECT_EQ(server->GetCurrentSet(), nullptr);
    EXPECT_FALSE(server->IsSetActive("menu"));

    // Accepted because the stop also forgot the set; a set still playing would be refused.
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    server->FadeOut(eStyle::eFadeToStop, 120);
    EXPECT_EQ(server->GetFadeLength(), 120.0f);
    int steps = 0;
    // The bound keeps a fade that never ends from hanging the test.
    while (server->GetServerState() == eState::eChanging && steps < 500)
    {
        server->Update(cMusicServer::kUpdateSlot);
        ++steps;
    }
    EXPECT_EQ(steps, 120);
    EXPECT_EQ(server->GetSettings()->GetFadeSpeed(), 4.0f) << "the player's fade length stays";

    server->FadeOut(eStyle::eCrossFade, 0);
    EXPECT_EQ(server->GetServerState(), eState::eStopped) << "without a song any fade-out stops at once";
}

// The player's FadeSpeed may be any number. The fade counter drops by one a
// step, and a float that large no longer changes by one: such a fade is held
// at the longest the counter counts down, 2^24 steps, and each step brings
// it nearer its end. A shorter one keeps its length.
TEST_F(MusicServerTest, AFadeTooLongToCountDownIsHeldAtTheLongestThatDoes)
{
    AddSet("menu", {AddFile("a.wav")});
    // Up to 2^24 a float holds every whole number, so 16777216 - 1 is exact. Above it neighbours
    // lie 2 apart, and taking 1 away can round back to the same value.
    constexpr double kLongest = 16777216.0;
    const struct
    {
        // Used when steps is 0. The last case turns this round: a speed of 4 with INT_MAX steps
        // asked for, which shows that the limit holds for a length given by the caller too.
        float fadeSpeed;
        int steps;
        double length;
    } cases[] = {{1.0e6f, 0, 1.0e6}, {2.0e7f, 0, kLongest}, {1.0e30f, 0, kLongest}, {FLT_MAX, 0, kLongest},
                 {4.0f, INT_MAX, kLongest}};
    for (const auto& c : cases)
    {
        server->GetSettings()->SetFadeSpeed(c.fadeSpeed);
        ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
        server->FadeOut(eStyle::eFadeToStop, c.steps);
        EXPECT_EQ(server->GetFadeLength(), c.length) << c.fadeSpeed << ", " << c.steps;
        for (int step = 1; step <= 3; ++step)
        {
            // Three steps are enough: the counter must drop by exactly one each time, compared as
            // double so that the check itself does not round.
            server->Update(cMusicServer::kUpdateSlot);
            EXPECT_EQ(double(server->GetFadeCounter()), c.length - step) << c.fadeSpeed << ", " << c.steps;
        }
        EXPECT_EQ(server->GetServerState(), eState::eChanging);
        // Ends the fade at once, so the next case can start the same set afresh.
        server->Stop();
    }
}

TEST_F(MusicServerTest, ImmediateFadeOutCutsTheSongAndTheNextStepPlaysTheNextEntry)
{
    AddSet("menu", {AddFile("a.wav"), AddFile("b.wav")});
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    server->FadeOut(eStyle::eCrossFade, 0);
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetCurrentSong(), nullptr);
    EXPECT_EQ(server->GetServerState(), eState::ePlaying);
    // A playing server that finds no current song moves its play list on, so b.wav starts one
    // update after the cut.
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(Str(server->GetCurrentSongName()), "b.wav");
}

TEST_F(MusicServerTest, PrioritiesAndTheSetAlreadyPlayingDecideWhetherAChangeHappens)
{
    // All the filled sets share one file, so the answers below depend on the sets and not on their
    // songs.
    const int a = AddFile("a.wav");
    AddSet("ten", {a}, 10);
    AddSet("five", {a}, 5);
    AddSet("twenty", {a}, 20);
    AddSet("other ten", {a}, 10);
    AddSet("empty", {});
    ASSERT_TRUE(server->ChangeSet("ten", eStyle::eImmediate));
    EXPECT_FALSE(server->ChangeSet("ten", eStyle::eCrossFade)) << "the set playing";
    EXPECT_FALSE(server->ChangeSet("five", eStyle::eCrossFade)) << "lower priority";
    EXPECT_FALSE(server->ChangeSet("missing", eStyle::eCrossFade));
    EXPECT_FALSE(server->ChangeSet("ten", 3)) << "no such style";
    EXPECT_TRUE(server->IsSetActive("ten"));
    // This set is now the coming one while "ten" still plays; from here on a request is measured
    // against the coming set.
    EXPECT_TRUE(server->ChangeSet("other ten", eStyle::eCrossFade)) << "equal priority";
    // Replaces the coming set in the middle of its fade: 20 is above the 10 of "other ten".
    EXPECT_TRUE(server->ChangeSet("twenty", eStyle::eFadeOutFadeIn)) << "a higher priority";
    EXPECT_TRUE(server->IsSetActive("twenty"));
    EXPECT_FALSE(server->IsSetActive("other ten")) << "it took the coming set's place";
    // It has the default priority of 10, equal to the set still playing but below the coming set's
    // 20.
    EXPECT_FALSE(server->ChangeSet("empty", eStyle::eCrossFade)) << "lower than the coming set";
}

TEST_F(MusicServerTest, ThePlayListHandsOverAt90PercentLoopsOrStops)
{
    // With a fade of one step, the update after a hand-over begins also ends it.
    server->GetSettings()->SetFadeSpeed(1.0f);
    cMusicSet* set = AddSet("menu", {AddFile("a.wav"), AddFile("b.wav"), AddFile("c.wav")});
    set->SetLoopSequence(false);
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    // The clock stands still during the hand-over, so the new song begins at 0 and the same two
    // moves, 890 ms and 20 ms, serve for it too.
    for (const char* next : {"b.wav", "c.wav"})
    {
        PlayTo(89.0f);
        server->Update(cMusicServer::kUpdateSlot);
        EXPECT_EQ(server->GetServerState(), eState::ePlaying) << "not yet at 90 %";
        PlayTo(2.0f);
        server->Update(cMusicServer::kUpdateSlot);
        EXPECT_EQ(server->GetServerState(), eState::eChanging);
        EXPECT_EQ(Str(server->GetNextSongName()), next);
        server->Update(cMusicServer::kUpdateSlot); // a one-step cross-fade
        EXPECT_EQ(Str(server->GetCurrentSongName()), next);
        EXPECT_EQ(Volume(server->GetCurrentSong()), 100) << "a one-step fade is not left silent";
    }
    // There is no entry after c.wav and no loop, so passing 90 % starts nothing; the server stops
    // once the song itself has ended.
    PlayTo(95.0f);
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetServerState(), eState::ePlaying) << "the last song plays on";
    server->GetCurrentSong()->Stop();
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetServerState(), eState::eStopped) << "the play list does not loop";

    set->SetLoopSequence(true);
    // The break is on the entry at index 1, b.wav, and must win over the loop that was just
    // switched on.
    set->GetEntry(1)->SetBreakPlaylist(true);
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    // Ending the song by hand skips the hand-over at 90 %: the next update finds it finished and
    // starts the following entry directly.
    server->GetCurrentSong()->Stop();
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(Str(server->GetCurrentSongName()), "b.wav");
    server->GetCurrentSong()->Stop();
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetServerState(), eState::eStopped) << "the second entry breaks the play list";
}

TEST_F(MusicServerTest, ShuffleDrawsTheEntriesFromStreamZero)
{
    std::vector<int> files;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
        files.push_back(AddFile(name));
    AddSet("menu", files)->SetShuffle(true);

    // The streams are seeded here to work out the draws and again below for the server, so both
    // start from the same point. Nothing else may draw from stream 0 in between.
    cRandom::Instance()->SeedStreams(kSeed);
    std::vector<int> expected;
    // Both bounds are included, so 0 to 3 covers the four entries. The server must draw once per
    // song, the first one too, and the same entry may come up twice in a row.
    for (int i = 0; i < 5; ++i)
        expected.push_back(cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 3));

    cRandom::Instance()->SeedStreams(kSeed);
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    std::vector<int> played = {server->GetCurrentSet()->GetCurrentIndex()};
    for (int i = 1; i < 5; ++i)
    {
        // A stopped song makes the next update pick another entry, so each round of the loop costs
        // one draw.
        server->GetCurrentSong()->Stop();
        server->Update(cMusicServer::kUpdateSlot);
        played.push_back(server->GetCurrentSet()->GetCurrentIndex());
    }
    EXPECT_EQ(played, expected);
}

TEST_F(MusicServerTest, TheEditorPausesTheMusicAndLeavingItResumes)
{
    server->GetSettings()->SetFadeSpeed(4.0f);
    AddSet("menu", {AddFile("a.wav")});
    AddSet("battle", {AddFile("b.wav")});
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    // The cross-fade is still under way when the editor opens, so there are two songs to pause and
    // resume.
    ASSERT_TRUE(server->ChangeSet("battle", eStyle::eCrossFade));
    m_Host.state = cAudioHost::eEditing;
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetServerState(), eState::ePaused);
    EXPECT_TRUE(server->GetCurrentSong()->GetPaused());
    EXPECT_TRUE(server->GetNextSong()->GetPaused());
    // Any state other than editing is meant to resume the music; the front end stands for it here,
    // not the running game.
    m_Host.state = cAudioHost::eFrontEnd;
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetServerState(), eState::ePlaying) << "a change under way comes back as playing";
    EXPECT_TRUE(server->GetCurrentSong()->IsPlaying());
    EXPECT_TRUE(server->GetNextSong()->IsPlaying());
}

TEST_F(MusicServerTest, MutedMusicRunsItsFadesSilently)
{
    server->GetSettings()->SetFadeSpeed(2.0f);
    AddSet("menu", {AddFile("a.wav")});
    AddSet("battle", {AddFile("b.wav")});
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    server->GetSettings()->SetNoSound(true);
    // No update lies between, so the setting reaches the playing song directly.
    EXPECT_EQ(Volume(server->GetCurrentSong()), 0);
    server->GetSettings()->SetMasterMusicVolume(80.0f);
    EXPECT_EQ(Volume(server->GetCurrentSong()), 0) << "a new volume does not unmute";
    ASSERT_TRUE(server->ChangeSet("battle", eStyle::eCrossFade));
    // The fade still counts its two steps while muted, and the state changes on time; just the
    // volumes stay at 0.
    EXPECT_EQ(Step(), std::make_pair(0, 0));
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(Volume(server->GetCurrentSong()), 0);
    EXPECT_EQ(server->GetServerState(), eState::ePlaying);
    server->GetSettings()->SetNoSound(false);
    // The song comes back at the 80 set while it was muted, not at the 100 it started with.
    EXPECT_EQ(Volume(server->GetCurrentSong()), 80);
}

TEST_F(MusicServerTest, SettingsOutsideTheirRangeActSafely)
{
    cMusicServerSettings& settings = *server->GetSettings();
    // A NaN fails every comparison, so a plain clamp would let it through; it has to come out as
    // the full volume.
    settings.SetMasterMusicVolume(std::nanf(""));
    EXPECT_EQ(settings.GetMasterPercent(), 100);
    settings.SetMasterMusicVolume(250.0f);
    EXPECT_EQ(settings.GetMasterPercent(), 100);
    settings.SetMasterMusicVolume(-5.0f);
    EXPECT_EQ(settings.GetMasterPercent(), 0);
    // Zero, negative, NaN and infinite speeds all become a single step. A finite one, however
    // large, is treated as a long fade instead.
    for (float speed : {0.0f, -3.0f, std::nanf(""), HUGE_VALF})
    {
        settings.SetFadeSpeed(speed);
        EXPECT_EQ(settings.GetFadeSteps(), 1.0f) << speed;
    }
}

TEST_F(MusicServerTest, WithSoundOffEveryUpdateMovesThePlayListOn)
{
    // Without the engine no song counts as playing, so each update takes the current one for
    // finished and goes on: b.wav, then round to a.wav, as a new set loops.
    Engine().Shutdown();
    Engine().SetSoundOff(true);
    AddSet("menu", {AddFile("a.wav"), AddFile("b.wav")});
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(Str(server->GetCurrentSongName()), "b.wav");
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(Str(server->GetCurrentSongName()), "a.wav");
    Engine().SetSoundOff(false);
}

TEST_F(MusicServerTest, StateTransitionsOfDirectPlayAndOfAServerWithoutSet)
{
    AddSet("menu", {AddFile("a.wav")});
    server->SetDirectPlay("menu");
    EXPECT_EQ(server->GetServerState(), eState::ePlaying);
    server->SetDirectPlay("None");
    EXPECT_EQ(server->GetServerState(), eState::eStopped);
    // Stopping changed the state alone; it is the next update that asks the song to stop, and the
    // song is still held at that point.
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_TRUE(server->GetCurrentSong()->GetStopRequest()) << "a stopped server stops its songs";

    // The setters force a playing server without a set, and the update must settle on stopped and
    // not look for an entry.
    server->SetServerState(eState::ePlaying);
    server->SetCurrentSet(nullptr);
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetServerState(), eState::eStopped);
    server->SetServerState(eState::eStopping);
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(server->GetServerState(), eState::eStopping) << "nothing happens in STOPPING";
}

TEST_F(MusicServerTest, PlayStyleSongMovesToTheNextEntryOfTheType)
{
    server->GetSettings()->SetFadeSpeed(1.0f);
    AddSet("mission", {AddFile("calm.wav", 4), AddFile("fight.wav", 1), AddFile("calm2.wav", 4)});
    ASSERT_TRUE(server->ChangeSet("mission", eStyle::eImmediate));
    // The search starts behind the current entry. The song playing is already of type 4, yet the
    // result is calm2.wav at index 2, past the entry of type 1.
    server->PlayStyleSong(4, eStyle::eImmediate);
    EXPECT_EQ(Str(server->GetNextSongName()), "calm2.wav");
    // Even the immediate style sets the song as the next one first and takes an update to hand
    // over.
    server->Update(cMusicServer::kUpdateSlot);
    EXPECT_EQ(Str(server->GetCurrentSongName()), "calm2.wav");
    EXPECT_EQ(Str(server->GetCurrentSetName()), "mission");
    server->PlayStyleSong(3, eStyle::eImmediate);
    EXPECT_EQ(server->GetServerState(), eState::ePlaying) << "no entry of that type";
}

TEST_F(MusicServerTest, TheServerFileRoundTripsAndABadFileRaisesItsErrorAndKeepsTheServer)
{
    // The file holds a wave in spite of its name, which does not matter here because no song is
    // played.
    const int a = AddFile("sounds/music/a.mp2", 2);
    AddSet("menu", {a}, 7)->SetShuffle(true);
    m_Tree.MakeFolder("inf/Gamelogic");
    server->Save("inf/Gamelogic/MusicServer.inf");
    const std::string text = m_Tree.Read("inf/Gamelogic/MusicServer.inf");
    EXPECT_EQ(text.find("ServerState"), std::string::npos) << "the state is never stored";
    EXPECT_EQ(text.find("Settings"), std::string::npos);

    // From here on the old pointer serves for comparing addresses and is not followed.
    cMusicServer::Load("inf/Gamelogic/MusicServer.inf");
    cMusicServer* loaded = cMusicServer::Existing();
    ASSERT_NE(loaded, server);
    ASSERT_EQ(loaded->GetMusicFileCount(), 1);
    // The file stores numbers as floats: the identifier comes back as that float.
    EXPECT_EQ(loaded->GetMusicFile(0)->GetFileID(), TruncateToInt32(float(a)));
    EXPECT_EQ(loaded->GetMusicFile(0)->GetFileType(), 2);
    ASSERT_EQ(loaded->GetMusicSetCount(), 1);
    EXPECT_EQ(loaded->GetMusicSet(0)->GetPriority(), 7);
    EXPECT_TRUE(loaded->GetMusicSet(0)->GetShuffle());
    // The entry finds its name through the file identifier, so the rounded identifiers of entry
    // and file must still agree.
    EXPECT_EQ(Str(loaded->GetMusicSet(0)->GetEntry(0)->GetDisplayName()), "sounds/music/a.mp2");
    loaded->Save("again.inf");
    // The identifiers were rounded by the first save; a second round trip changes nothing more and
    // gives the same text.
    EXPECT_EQ(m_Tree.Read("again.inf"), text);

    m_Tree.Write("empty.inf", "");
    m_Tree.Write("unknown.inf", "[Music Server : cNoSuchServer]\n{\n}\n");
    m_Tree.Write("other.inf", "[MusicServerSettings : cMusicServerSettings]\n{\n}\n");
    // A missing file raises nothing and leaves the current server, while the three files below
    // exist but hold no usable server.
    EXPECT_EQ(ThrownMessage([] { cMusicServer::Load("missing.inf"); }), "");
    EXPECT_EQ(cMusicServer::Existing(), loaded);
    // One file without a section, one with an unknown class, and one whose class is known but is
    // not a music server. The error must name the file each time.
    for (const char* file : {"empty.inf", "unknown.inf", "other.inf"})
    {
        EXPECT_NE(ThrownMessage([&] { cMusicServer::Load(file); }).find(file), std::string::npos) << file;
        EXPECT_EQ(cMusicServer::Existing(), loaded) << file;
    }
}

TEST_F(MusicServerTest, TheSettingsFileRoundTrips)
{
    // Puts the file and its folder in place before the settings are written over it.
    m_Tree.Write("inf/MusicSettings.inf", "");
    // This reference belongs to the first server and must not be used after the instance is
    // deleted below.
    cMusicServerSettings& settings = *server->GetSettings();
    settings.SetNoSound(true);
    settings.SetMasterMusicVolume(65.0f);
    settings.SetFadeSpeed(60.0f);
    server->SaveSettings("inf/MusicSettings.inf");
    const std::string text = m_Tree.Read("inf/MusicSettings.inf");
    EXPECT_NE(text.find("[MusicServerSettings : cMusicServerSettings]"), std::string::npos) << text;

    // A new server starts from its defaults, so the values checked next must have come from the
    // file.
    cMusicServer::DeleteInstance();
    server = cMusicServer::Instance();
    server->LoadSettings("inf/MusicSettings.inf");
    EXPECT_TRUE(server->GetSettings()->GetNoSound());
    EXPECT_EQ(server->GetSettings()->GetMasterMusicVolume(), 65.0f);
    EXPECT_EQ(server->GetSettings()->GetFadeSpeed(), 60.0f);
    server->SaveSettings("inf/MusicSettings.inf");
    EXPECT_EQ(m_Tree.Read("inf/MusicSettings.inf"), text);
}

TEST_F(MusicServerTest, DeletingTheServerStopsAndHandsOverItsSongs)
{
    AddSet("menu", {AddFile("a.wav")});
    ASSERT_TRUE(server->ChangeSet("menu", eStyle::eImmediate));
    // Lets the engine finish a pass before the count, so that the later difference is the server's
    // doing.
    Pass();
    const int before = Engine().GetActiveEffects().count;
    cMusicServer::DeleteInstance();
    server = nullptr;
    // Deleting the server stops the song and hands it to the engine, which deletes it in its next
    // pass; the count drops here and not before.
    Pass();
    EXPECT_EQ(Engine().GetActiveEffects().count, before - 1) << "the engine deleted the song";
}
