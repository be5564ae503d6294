// The speech manager: the kit, the delay per type, the gates a request
// passes (delay, conversation, last speaker, probability), the weighted
// choice of a variant, and a squad's speaker.
#include "AudioRig.h"
#include "SpeakerDoubles.h"

#include "Common/Sound/SoundEffect.h"
#include "Common/System/Exception.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/Random.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/RndSelect.h"
#include "Game/Audio/SpeechManager.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Type numbers as ParseSpeechType gives them for the codes "mount" and "se".
constexpr int kMount = 10;
constexpr int kSelected = 0;

class SpeechManagerTest : public cAudioRig
{
protected:
    // Delays are given in hundreds of game-time ticks: 2.5 for mount becomes 250 ticks, and the
    // default of 1 becomes 100.
    SpeechManagerTest() { m_Host.parameters = {{"delay_default", 1.0f}, {"delay_mount", 2.5f}}; }
    ~SpeechManagerTest() override
    {
        // The manager goes first, while the units it was asked to speak for still exist. The
        // entities are then ended by Destruct, not by delete.
        manager.reset();
        for (cEntity* entity : m_Entities)
            entity->Destruct();
    }

    // A kit of these rows (ID, Actor, Chance) and the manager built from it.
    void Kit(const std::string& rows)
    {
        m_Tree.Write("Messages/speechkit.txt", "ID\tActor\tChance\n" + rows);
        // A second call replaces the manager, so its spoken times and its last speaker start
        // afresh with the new kit.
        manager = std::make_unique<cSpeechManager>("Messages/speechkit.txt");
    }
    // A voice file for a kit row of the actor.
    void Voice(const std::string& actor, const std::string& id)
    {
        // Every voice is the same half-second tone: the tests ask whether a line plays, not which
        // sound it is. A failed ASSERT leaves only this helper, and the test goes on.
        ASSERT_TRUE(EncodeMp2(WriteTone("voice.wav", 0.5, 44100), "sounds/speeches/" + actor + "/" + id + ".mp2"));
    }
    cTestSpeaker* Unit(const char* actor, float probability = 100.0f)
    {
        cTestSpeaker* unit = MakeSpeaker(actor, probability);
        // Kept for the destructor, so a test can make units in passing and never free them.
        m_Entities.push_back(unit);
        return unit;
    }
    const cSpeechEntry& Entry(const char* actor, int type, int index = 0) const
    {
        // Nothing is checked on the way, so ask only for an actor and type the kit is known to
        // hold. The index follows the order of the kit's rows.
        return *manager->FindActor(actor)->FindList(type)->GetEntries()[index];
    }
    bool Speaks(const char* actor, int type, int index = 0) const
    {
        // An entry that has not played yet has no sound, hence the null test before IsPlaying.
        const cSoundEffect* sound = Entry(actor, type, index).GetSound();
        return sound && sound->IsPlaying();
    }
    void Silence()
    {
        // Walks the copy that Active returns, so stopping an effect cannot disturb the list being
        // iterated.
        for (cSoundEffect* effect : Active())
            effect->Stop();
    }
    std::vector<cSoundEffect*> Active()
    {
        Pass();
        std::vector<cSoundEffect*> effects;
        for (cSoundEffectBase* effect : Engine().GetActiveEffects())
            effects.push_back(static_cast<cSoundEffect*>(effect));
        return effects;
    }

    std::unique_ptr<cSpeechManager> manager;
    std::vector<cEntity*> m_Entities;
};
} // namespace

TEST(SpeechTypes, CodesParseToTheirTypeAndAnyOtherToTired)
{
    // Codes are case-sensitive: "mount" is 10, but "Mount" falls to 30, the same number the real
    // code "tired" has.
    const std::pair<const char*, int> cases[] = {{"se", 0},  {"mount", 10}, {"fun", 52}, {"Mount", 30},
                                                 {"", 30},   {"xyz", 30},   {"tired", 30}, {"remtrap", 50}};
    for (const auto& [code, type] : cases)
        EXPECT_EQ(ParseSpeechType(code), type) << code;
}

TEST_F(SpeechManagerTest, KitRowsMakeActorsListsAndFileNames)
{
    // The part of the ID before "_" is the actor key and the letters after it are the type; the
    // Actor cell only names the folder. So "NoUnderscore1" and "_se1" both land under the empty
    // key, though their files lie in the folder of L.
    Kit("Medic_mount1\tMedic\t\n"
        "Medic_mount2\tMedic\t250\n"
        "Medic_xyzA\tMedic\t99999\n"
        "Medic_fun1\tMedic\t99999999999999999999\n"
        " L _se1\tL\t-4\n"
        "abc\tL\t\n"
        "NoUnderscore1\tL\t\n"
        "_se1\tL\t\n"
        "L_se2\t\t\n"
        "L_se3\t../../etc\t\n"
        "../L_se4\tL\t\n");
    // Three keys: Medic, L and the empty one. The rows that are left out add none.
    ASSERT_EQ(manager->GetActorCount(), 3);
    // The path comes out in lower case, though the kit writes Medic with a capital.
    EXPECT_EQ(Str(Entry("Medic", kMount).GetFileName()), "sounds/speeches/medic/medic_mount1.mp2");
    EXPECT_EQ(Entry("Medic", kMount).GetChance(), 100) << "an empty chance is 100";
    EXPECT_EQ(Entry("Medic", kMount, 1).GetChance(), 250);
    EXPECT_EQ(Entry("Medic", 30).GetChance(), 10000) << "an unknown code is tired; the chance is capped";
    // The cell has twenty digits, more than a 64-bit integer holds, and must still end at the cap
    // instead of wrapping round.
    EXPECT_EQ(Entry("Medic", 52).GetChance(), 10000) << "however many digits";
    ASSERT_NE(manager->FindActor("L"), nullptr) << "the actor key is trimmed";
    EXPECT_EQ(Entry("L", kSelected).GetChance(), 100) << "a negative chance counts as none";
    ASSERT_EQ(manager->FindActor("L")->FindList(kSelected)->GetEntries().count, 2)
        << "short ids and cells leading out of the folder are left out";
    EXPECT_EQ(Str(Entry("L", kSelected, 1).GetFileName()), "sounds/speeches//l_se2.mp2") << "an empty Actor cell";
    // Ids without an actor key speak for the units whose Actor is empty.
    ASSERT_NE(manager->FindActor(""), nullptr);
    EXPECT_EQ(Str(Entry("", 30).GetFileName()), "sounds/speeches/l/nounderscore1.mp2") << "no \"_\" at all";
    EXPECT_EQ(Str(Entry("", kSelected).GetFileName()), "sounds/speeches/l/_se1.mp2");

    m_Tree.Write("Text/GameTexts.inf", "[GameTextsList]\n{\n}\n");
    cLanguageServer::Instance()->SetLanguagesFile("Text/GameTexts.inf");
    cLanguageServer::Instance()->SetLanguage("Hungarian");
    // The kit is loaded again so that its file names are made under the new language.
    Kit("Medic_mount1\tMedic\t\n");
    EXPECT_EQ(Str(Entry("Medic", kMount).GetFileName()), "sounds/speeches_hun/medic/medic_mount1.mp2");
    // The language server is a singleton that outlives this test, so the language is put back for
    // the tests that follow.
    cLanguageServer::Instance()->SetLanguage(kEnglishLanguage);

    EXPECT_THROW(cSpeechManager("Messages/missing.txt"), cFileException) << "no kit, no speech: an error";
}

// No voice file is written here: the time of a request is recorded even when there is nothing to
// play.
TEST_F(SpeechManagerTest, ATypeWaitsOutItsDelay)
{
    Kit("L_mount1\tL\t\n");
    cTestSpeaker* unit = Unit("L");
    m_Host.gameTime = 1000;
    manager->PlaySpeech(kMount, unit);
    EXPECT_EQ(manager->GetLastSpoken(kMount), 1000);
    EXPECT_EQ(manager->GetSpeechDelay(kMount), 250);
    // The delay must be exceeded, not just reached: at 1250 exactly 250 ticks have passed and the
    // request is refused, at 1251 it goes through and becomes the new last time.
    for (const auto& [time, spoken] : {std::pair{1100, 1000}, {1250, 1000}, {1251, 1251}})
    {
        m_Host.gameTime = time;
        manager->PlaySpeech(kMount, unit);
        EXPECT_EQ(manager->GetLastSpoken(kMount), spoken) << time;
    }
    EXPECT_EQ(manager->GetSpeechDelay(kSelected), 100) << "the default delay";
    // One line only, for "se": mount has a delay of its own, so asking for it reports nothing.
    EXPECT_EQ(m_Host.console, (std::vector<std::string>{"SoundDelay Not found in SoundParameters.inf : se"}));

    manager->ResetSpeechTimes();
    // A time of -1 means the type has not spoken yet, and the next request then has no delay to
    // wait out.
    EXPECT_EQ(manager->GetLastSpoken(kMount), -1);
}

// Neither the type's delay nor the default: the first request that asks
// for one raises the parameters' error; after it every such type repeats at
// once without a word.
TEST_F(SpeechManagerTest, WithoutADefaultDelayTheFirstTypeRaisesAndEveryTypeRepeatsAtOnce)
{
    m_Host.parameters.clear();
    Kit("L_se1\tL\t\nL_mount1\tL\t\n");
    m_Host.gameTime = 10;
    manager->PlaySpeech(kSelected, Unit("L"));
    EXPECT_EQ(manager->GetLastSpoken(kSelected), 10) << "nothing spoken yet: no delay asked for";
    m_Host.gameTime = 11;
    // This is the first request with an earlier one to measure from, so it is the first to look up
    // a delay. It fails before the time is recorded, which is why the last time stays at 10.
    const std::string raised = ThrownMessage([&] { manager->PlaySpeech(kSelected, Unit("L")); });
    EXPECT_NE(raised.find("Global parameter delay_default not found"), std::string::npos) << raised;
    EXPECT_EQ(manager->GetLastSpoken(kSelected), 10);
    m_Host.gameTime = 12;
    // The delay now counts as 0, and 12 - 10 is more than that, so the request passes.
    manager->PlaySpeech(kSelected, Unit("L"));
    EXPECT_EQ(manager->GetLastSpoken(kSelected), 12);
    // Mount was never asked about before, yet it raises nothing either: the error comes once per
    // manager, not once per type. ThrownMessage gives an empty string when nothing is thrown.
    EXPECT_EQ(ThrownMessage([&] { EXPECT_EQ(manager->GetSpeechDelay(kMount), 0); }), "") << "raised once";
}

TEST_F(SpeechManagerTest, ProbabilityDecidesAndTheLastSpeakerHoldsTheLine)
{
    if (!HaveTools())
        GTEST_SKIP() << "twolame makes the voices";
    Kit("L_se1\tL\t\nM_se1\tM\t\n");
    Voice("L", "L_se1");
    Voice("M", "M_se1");
    // Even a delay of 0 has to be exceeded, so game time must move on by at least one tick before
    // each request below.
    m_Host.parameters["delay_se"] = 0.0f;

    for (int i = 0; i < 20; ++i)
    {
        m_Host.gameTime += 1;
        manager->PlaySpeech(kSelected, Unit("L", 0.0f));
    }
    EXPECT_EQ(Entry("L", kSelected).GetSound(), nullptr) << "probability 0 never speaks";
    // A request refused by its probability leaves the time untouched, unlike one that passes and
    // then makes no sound.
    EXPECT_EQ(manager->GetLastSpoken(kSelected), -1);

    // A list of one variant of Chance 100 plays unless the draw of 0..100 is 100.
    cRandom::Instance()->SeedStreams(kSeed);
    // The copy starts from the same state as the real generator and takes the draws in the
    // manager's order: 0..99 for the probability, then 0..100 for the variant. It thus foretells
    // the result without touching the real streams.
    cRandom copy = *cRandom::Instance();
    copy.Random(cRandom::eNotSynchronized, 0, 99);
    const bool plays = copy.Random(cRandom::eNotSynchronized, 0, 100) < 100;
    m_Host.gameTime += 1;
    manager->PlaySpeech(kSelected, Unit("L", 100.0f));
    EXPECT_EQ(Speaks("L", kSelected), plays);
    // An ASSERT, because the next step needs L to be speaking still.
    ASSERT_TRUE(plays) << "the seed is chosen so that the first line plays";

    m_Host.gameTime += 1;
    manager->PlaySpeech(kSelected, Unit("M"));
    EXPECT_EQ(Entry("M", kSelected).GetSound(), nullptr) << "while the last speaker speaks nobody else does";
    EXPECT_EQ(Str(manager->GetLastSpeaker()->GetName()), "L");

    // With L stopped, the last speaker no longer holds the line, so only the conversation can be
    // what keeps M silent below.
    Silence();
    m_Host.gameTime += 1;
    m_Tree.Write("Messages/messagekit.txt", "ID\tActor\tENGLISH\tGERMAN\tFRENCH\tHUNGARIAN\n");
    cMessages messages("Messages/messagekit.txt");
    // The flag is set by hand; no message has to be played to make a conversation.
    messages.PlayingRef() = true;
    m_Host.messages = &messages;
    manager->PlaySpeech(kSelected, Unit("M"));
    EXPECT_EQ(Entry("M", kSelected).GetSound(), nullptr) << "a conversation holds every unit silent";
    // The messages are local to this test, so the host must let go of them before they are
    // destroyed.
    m_Host.messages = nullptr;
}

TEST_F(SpeechManagerTest, AVariantOfChance50PlaysAsTheDrawsSay)
{
    if (!HaveTools())
        GTEST_SKIP() << "twolame makes the voices";
    Kit("L_se1\tL\t50\n");
    Voice("L", "L_se1");
    m_Host.parameters["delay_se"] = 0.0f;
    cRandom::Instance()->SeedStreams(kSeed);
    cRandom copy = *cRandom::Instance();
    int expected = 0;
    int played = 0;
    for (int i = 0; i < 200; ++i)
    {
        // Two draws for each request keep the copy in step with the manager. A draw of 0..100 has
        // 101 values and 50 of them are below 50, so about 99 of the 200 requests should play.
        copy.Random(cRandom::eNotSynchronized, 0, 99); // the probability draw
        expected += copy.Random(cRandom::eNotSynchronized, 0, 100) < 50 ? 1 : 0;
        m_Host.gameTime = i + 1;
        manager->PlaySpeech(kSelected, Unit("L"));
        if (Speaks("L", kSelected))
        {
            ++played;
            // Stopped at once: a line still playing would hold back the next unit and would be
            // counted again by Speaks.
            Entry("L", kSelected).GetSound()->Stop();
        }
    }
    EXPECT_EQ(played, expected);
    // The bounds check the seed, not the manager: a run that nearly always or nearly never played
    // would prove little.
    EXPECT_GT(expected, 70);
    EXPECT_LT(expected, 130);
}

TEST_F(SpeechManagerTest, ADisabledManagerRecordsItsTimesButMakesNoSound)
{
    if (!HaveTools())
        GTEST_SKIP() << "twolame makes the voices";
    Kit("L_se1\tL\t\n");
    Voice("L", "L_se1");
    m_Host.parameters["delay_se"] = 0.0f;
    manager->SetEnabled(false);
    // No seeding is needed, since only the end states are compared: both generators start alike
    // and make twenty draws. Were the draws skipped while disabled, the setting would change every
    // later number of the stream.
    cRandom copy = *cRandom::Instance();
    for (int i = 0; i < 10; ++i)
    {
        m_Host.gameTime = i + 1;
        manager->PlaySpeech(kSelected, Unit("L"));
        EXPECT_EQ(manager->GetLastSpoken(kSelected), i + 1);
        copy.Random(cRandom::eNotSynchronized, 0, 99);
        copy.Random(cRandom::eNotSynchronized, 0, 100);
    }
    EXPECT_EQ(Entry("L", kSelected).GetSound(), nullptr);
    EXPECT_EQ(cRandom::Instance()->GetSeed(0), copy.GetSeed(0)) << "the same draws as an enabled manager";
}

TEST_F(SpeechManagerTest, ASquadSpeaksThroughAMemberThatHasTheLine)
{
    if (!HaveTools())
        GTEST_SKIP() << "twolame makes the voices";
    // The kit's id without an actor key gives the units without an Actor their line.
    Kit("M_se1\tM\t\n_se1\tAnyone\t\n");
    Voice("M", "M_se1");
    Voice("Anyone", "_se1");
    cTestSpeakingSquad* squad = nullptr;
    for (const char* speaker : {"M", ""})
    {
        ASSERT_NE(manager->FindActor(speaker), nullptr) << "\"" << speaker << "\" has lines";
        squad = static_cast<cTestSpeakingSquad*>(cTestSpeakingSquad::GetStaticClass()->CreateObject());
        m_Entities.push_back(squad);
        // This kit has no lines for L, so the two outer members cannot speak and the choice has to
        // find the one in the middle.
        for (const char* actor : {"L", speaker, "L"})
            squad->InsertMember(Unit(actor), -1);
        bool spoke = false;
        // Several tries, because the variant draw of 0..100 silences a line of Chance 100 when it
        // comes out as 100. Each try moves the time by 1000, well past the default delay of 100.
        for (int i = 0; i < 20 && !spoke; ++i)
        {
            m_Host.gameTime += 1000;
            manager->PlaySquadSpeech(kSelected, squad);
            spoke = Speaks(speaker, kSelected);
        }
        EXPECT_TRUE(spoke) << "only \"" << speaker << "\" has a line of the type";
        EXPECT_EQ(Str(manager->GetLastSpeaker()->GetName()), speaker);
        // Otherwise the line still playing would hold back the second squad.
        Silence();
    }
    // A null squad and types of -1 and kSpeechTypes: nothing is asserted, it is enough that the
    // calls return.
    manager->PlaySquadSpeech(kSelected, nullptr);
    manager->PlaySquadSpeech(-1, squad);
    manager->PlaySpeech(kSpeechTypes, Unit("M"));
}

TEST(RndSelect, EachCandidateIsTakenByItsShareOfTheWeight)
{
    cRandom::Instance()->SeedStreams(7);
    int counts[3] = {0, 0, 0};
    for (int run = 0; run < 3000; ++run)
    {
        cRndSelect select(cRandom::eNotSynchronized);
        int chosen = -1;
        const int weights[3] = {100, 100, 0};
        for (int i = 0; i < 3; ++i)
        {
            // A later accepted offer replaces the earlier choice. For weights 100 and 100 the
            // split is even when the first is taken at once and the second replaces it in 100 of
            // 200 cases.
            if (select.Offer(weights[i]))
                chosen = i;
        }
        ++counts[chosen];
    }
    EXPECT_EQ(counts[2], 0);
    // For 3000 even choices the standard deviation is about 27, so a margin of 150 is more than
    // five of them.
    EXPECT_NEAR(counts[0], 1500, 150);
    EXPECT_NEAR(counts[1], 1500, 150);

    cRndSelect none(cRandom::eNotSynchronized);
    EXPECT_FALSE(none.Offer(0));
    EXPECT_FALSE(none.Offer(-5));
    // Weights of zero or less are refused and also left out of the total, so -5 cannot lower the
    // share of others.
    EXPECT_EQ(none.GetTotalWeight(), 0);
}
