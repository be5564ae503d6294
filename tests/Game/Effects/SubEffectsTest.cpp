// The small parts of effects: particle systems followed and let go,
// sounds with their retrigger groups, delays with their countdown text,
// conversations, crush changes, claymores and dirt marks, each through the
// recording host.
#include "EffectTestSupport.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/System/Random.h"
#include "Game/Effects/ClaymoreCreatorSubEffect.h"
#include "Game/Effects/CrushChangeSubEffect.h"
#include "Game/Effects/DelaySubEffect.h"
#include "Game/Effects/DirtMarkSubEffect.h"
#include "Game/Effects/ParticleSubEffect.h"
#include "Game/Effects/SoundSubEffect.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"
#include "TestSupport/StdString.h"

namespace
{
// An entity of the test, ended as the program ends them.
struct cEntityEnd
{
    // std::unique_ptr skips its deleter for a null pointer, so no null check is needed here.
    void operator()(cEntity* entity) const { entity->Destruct(); }
};
using tTestEntity = std::unique_ptr<cEntity, cEntityEnd>;

// The caller owns the result. The host's maps take the bare pointer through get(), so the
// tTestEntity has to stay alive while an effect may look the entity up.
tTestEntity MakeEntity(const char* name)
{
    // The entity is made by class name through reflection. The cast is unchecked, so the name
    // given must be that of a class whose object really is a cEntity.
    tTestEntity entity(static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject()));
    entity->SetName(name);
    return entity;
}

// Keeps the entities the effects place in the world, and ends them.
class cPlacedEntities : public cEntityHost
{
public:
    // Installs itself as the entity host and remembers the one it replaced, so several of these
    // must be destroyed in the reverse of the order they were made. The entities list is declared
    // before m_Previous and so already exists when the host is switched.
    cPlacedEntities() : m_Previous(SetEntityHost(this)) {}
    ~cPlacedEntities() override
    {
        // The previous host comes back first, so removals sent to the current host while the
        // entities end no longer reach this object. The loop walks a copy of the list, so an erase
        // from entities during a Destruct could not upset the iteration.
        SetEntityHost(m_Previous);
        for (cEntity* entity : std::vector<cEntity*>(entities))
            entity->Destruct();
    }
    void AddToWorld(cEntity& entity) override { entities.push_back(&entity); }
    // An entity that is not in the list leaves it unchanged.
    void RemoveFromWorld(cEntity& entity) override { std::erase(entities, &entity); }

    // Whatever is still listed at destruction gets ended there, so a test must not end a listed
    // entity itself.
    std::vector<cEntity*> entities;

private:
    cEntityHost* m_Previous;
};

class SubEffects : public cEffectsTest
{
protected:
    // Fetches a part to be ticked or inspected by hand. Neither step is checked: the effect must
    // exist in the server, and T must be the type that belongs to the template at that index.
    // Index 0 is enough for these tests, since each effect is loaded with at most one part.
    template <class T>
    T& PartOf(cEffectServer& server, const char* effect, int index = 0)
    {
        return *static_cast<T*>(server.FindEffect(effect)->GetSubEffect(index));
    }
};
} // namespace

// ---------------------------------------------------------------- particles

TEST_F(SubEffects, AParticleSystemFollowsItsTransformAndIsLeftToPlayOutWhenTheTransformGoes)
{
    // Trail names After as the effect that follows it. After has no parts, so its running shows
    // only that Trail has ended.
    Load(ServerText("Gun", {{"Trail", "After", Part("cParticleSubEffectTemplate",
                                                    "InfFile = \"Inf\\Effects\\Particles\\smoke.inf\"\n"
                                                    "TransformName = \"WeaponPos\"\n")},
                            {"After", "", ""}}));
    // The key has no .inf although InfFile does: the host is asked for the definition without its
    // extension. A name with no entry here counts as unreadable, as the bad.inf case further down
    // relies on.
    m_Host.cullRadii["Inf\\Effects\\Particles\\smoke"] = 5;
    cEffectServer& server = OwnServer("Gun");
    cEffectTransform* followed = Publish(server, "WeaponPos", {1, 2, 3});
    server.StartEffect("Trail");
    ASSERT_EQ(m_Host.systems.size(), 1u);
    cTestParticleSystem& system = *m_Host.systems[0];
    EXPECT_TRUE(system.destroyAtEnd);
    EXPECT_EQ(system.position, (tVec3<float>{1, 2, 3})) << "placed once by the start";
    EXPECT_TRUE(VisualTimerServer.HasCallback(&PartOf<cParticleSubEffect>(server, "Trail"), &cParticleSubEffect::Update));
    followed->SetVec({4, 5, 6});
    // Update is called directly with the slot the timer would use, so the test decides when the
    // move is noticed and no clock has to run.
    PartOf<cParticleSubEffect>(server, "Trail").Update(cParticleSubEffect::kUpdateSlot);
    EXPECT_EQ(system.position, (tVec3<float>{4, 5, 6}));
    // The transform stays published but is marked invalid, which the next Update must treat the
    // same as one that is gone.
    followed->SetValid(false);
    PartOf<cParticleSubEffect>(server, "Trail").Update(cParticleSubEffect::kUpdateSlot);
    EXPECT_FALSE(system.deleted) << "its particles play out";
    EXPECT_EQ(server.FindEffect("Trail")->GetRefCount(), 0);
    EXPECT_TRUE(server.FindEffect("After")->IsRunning()) << "the effect ended and chained";
    EXPECT_FALSE(VisualTimerServer.HasCallback(&PartOf<cParticleSubEffect>(server, "Trail"), &cParticleSubEffect::Update));
}

TEST_F(SubEffects, AParticleSystemOffScreenIsNeverMadeAndOnScreenOrWithoutCameraItIs)
{
    Load(ServerText("Gun", {{"Trail", "", Part("cParticleSubEffectTemplate",
                                               "InfFile = \"smoke.inf\"\nTransformName = \"Pos\"\n")}}));
    cCamera camera;
    camera.SetEye({0, 0, 10});
    camera.SetTarget({0, 100, 10});
    camera.Invalidate();
    struct cCase
    {
        tVec3<float> position;
        int cullRadius;
        bool withCamera;
        bool made;
    };
    // The camera looks along +y: a point far behind it is outside, one ahead inside.
    const tVec3<float> behind = {0, -1000, 10}, ahead = {0, 50, 10};
    // The eye is at y = 0 and looks towards y = 100. The point behind, with radius 5, spans y from
    // -1005 to -995 and lies wholly behind the eye, while the point ahead is halfway to the
    // target. Rows two and three keep the hidden point and change one condition each, so each
    // shows on its own that culling is switched off.
    const cCase cases[] = {
        {behind, 5, true, false},
        {behind, 0, true, true},  // a cull radius of 0 is always visible
        {behind, 5, false, true}, // before the first drawn frame
        {ahead, 5, true, true},
    };
    for (const cCase& c : cases)
    {
        // Emptied for each case, so the count checked below is that of this case alone.
        m_Host.systems.clear();
        m_Host.cullRadii["smoke"] = c.cullRadius;
        cEffectServerCollection::Instance().SetCamera(c.withCamera ? &camera : nullptr);
        // A live server goes away when its last effect ends, which makes the live count a measure
        // of whether the effect ended. In the culled case that happens inside StartEffect, so
        // server must not be used after it.
        cEffectServer* server = cEffectServerCollection::Instance().CreateLiveServer("Gun");
        Publish(*server, "Pos", c.position);
        server->StartEffect("Trail");
        EXPECT_EQ(m_Host.systems.size(), c.made ? 1u : 0u) << c.cullRadius << " " << c.withCamera;
        if (!c.made)
        {
            EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount(), 0) << "ended at once";
        }
        // Where a system was made the effect still runs, so its server is released here. Otherwise
        // it would be counted in the next case.
        cEffectServerCollection::Instance().ReleaseAllLive();
    }
}

TEST_F(SubEffects, StoppingTheEffectDeletesTheSystemUnlessNeedDestroyParticleWasCleared)
{
    Load(ServerText("Gun", {{"Smoke", "", Part("cParticleSubEffectTemplate", "InfFile = \"smoke.inf\"\n")}}));
    // A radius of 0 is never culled, so this test does not depend on a camera.
    m_Host.cullRadii["smoke"] = 0;
    cEffectServer& server = OwnServer("Gun");
    // The deleting pass goes first, while the flag still has its default value. The pass that
    // clears the flag comes second and cannot influence it.
    for (bool keep : {false, true})
    {
        server.StartEffect("Smoke");
        auto& part = PartOf<cParticleSubEffect>(server, "Smoke");
        part.DisableEmitters(true);
        EXPECT_TRUE(m_Host.systems.back()->emittersDisabled);
        if (keep)
            part.SetNeedDestroyParticle(false);
        server.StopEffect("Smoke");
        EXPECT_EQ(m_Host.systems.back()->deleted, !keep);
        // The part must have dropped its system when it stopped. Were it still attached, this call
        // would turn the emitters on again and the recorded flag would become false.
        part.DisableEmitters(false);
        EXPECT_TRUE(m_Host.systems.back()->emittersDisabled) << "a stopped part switches nothing";
    }
}

TEST_F(SubEffects, ASystemThatEndsItselfLetsItsEffectGo)
{
    Load(ServerText("Gun", {{"Smoke", "", Part("cParticleSubEffectTemplate", "InfFile = \"smoke.inf\"\n")}}));
    m_Host.cullRadii["smoke"] = 0;
    cEffectServer* server = cEffectServerCollection::Instance().CreateLiveServer("Gun");
    server->StartEffect("Smoke");
    // Here the system finishes first and the part is told of it. The part has to release its
    // effect, which ends the live server, but must not delete the system as a stop would.
    m_Host.systems[0]->End();
    EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount(), 0);
    EXPECT_FALSE(m_Host.systems[0]->deleted) << "it deletes itself";
}

TEST_F(SubEffects, AMissingTransformIsReportedOnEveryUpdateAndAnUnreadableDefinitionStartsNothing)
{
    // Nobody publishes Muzzle, and bad.inf gets no cull radius below, so the two effects fail in
    // different ways: the first starts and complains, the second does not start.
    Load(ServerText("Gun", {{"Smoke", "", Part("cParticleSubEffectTemplate",
                                               "InfFile = \"smoke.inf\"\nTransformName = \"Muzzle\"\n")},
                            {"Bad", "", Part("cParticleSubEffectTemplate", "InfFile = \"bad.inf\"\n")}}));
    m_Host.cullRadii["smoke"] = 0;
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Smoke");
    const std::string expected =
        "cParticleSubEffect: Muzzle transform is not found or not cEffectTransform (EffectServer:'Gun', Effect:'Smoke'";
    // The start already tries to place the system once, which gives the first line. The Update
    // below gives the second, so the report is not held back after its first time.
    ASSERT_EQ(m_Messages.lines.size(), 1u);
    EXPECT_EQ(m_Messages.lines[0], expected);
    EXPECT_EQ(m_Messages.kinds[0], kMessageScriptError);
    PartOf<cParticleSubEffect>(server, "Smoke").Update(cParticleSubEffect::kUpdateSlot);
    EXPECT_EQ(m_Messages.lines.size(), 2u);
    server.StartEffect("Bad");
    EXPECT_EQ(m_Messages.lines.back(),
              "cParticleSubEffect: 'bad.inf' particle definition cannot be read. (EffectServer:'Gun', Effect:'Bad'");
    EXPECT_EQ(server.FindEffect("Bad")->GetRefCount(), 0);
    server.StopEffect("Smoke");
}

// ---------------------------------------------------------------- sound

TEST_F(SubEffects, AGroupPlaysOncePerItsTimeOfMissionTimeAndNotAtAllWhileTimeStandsStill)
{
    Load(ServerText("Gun", {{"Bang", "", Part("cSoundSubEffectTemplate",
                                              "SoundFileName = \"bang.wav\"\nGroupName = \"Guns\"\nTime = 500\n")}}));
    // The retrigger table is static and outlives servers and tests, so a play left in it by
    // another test could silence the first step.
    cSoundSubEffect::ClearRetriggerTable();
    struct cStep
    {
        uint32_t missionTime; // steps of 10 ms
        bool plays;
    };
    // 0 ms plays, 300 ms is within 500, 600 ms plays, 600 ms again (paused) does not.
    const cStep steps[] = {{0, true}, {30, false}, {60, true}, {60, false}};
    for (const cStep& step : steps)
    {
        m_Host.missionTime = step.missionTime;
        // Sounds and live servers pile up over the steps, because the servers whose sound played
        // stay alive. Each step therefore compares against the counts taken before it.
        const size_t before = m_Host.sounds.size();
        const int liveBefore = cEffectServerCollection::Instance().GetLiveServerCount();
        // Each step uses a new server, so a refused play also proves that the group is shared
        // between servers and not kept in one part.
        cEffectServer* server = cEffectServerCollection::Instance().CreateLiveServer("Gun");
        server->StartEffect("Bang");
        EXPECT_EQ(m_Host.sounds.size() - before, step.plays ? 1u : 0u) << step.missionTime;
        EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount() - liveBefore, step.plays ? 1 : 0)
            << "only a sound it played holds the effect";
    }
    // Mission time still stands at 60, where the last step was refused. With the table cleared the
    // same moment plays again: two sounds from the steps and this one make three.
    cSoundSubEffect::ClearRetriggerTable();
    cEffectServerCollection::Instance().CreateLiveServer("Gun")->StartEffect("Bang");
    EXPECT_EQ(m_Host.sounds.size(), 3u) << "a new world's play starts the groups afresh";
}

TEST_F(SubEffects, ASoundPlaysAtItsTransformOrTheSourceOrFlatAndEndsWithItsPlay)
{
    Load(ServerText("Gun", {{"Bang", "", Part("cSoundSubEffectTemplate", "SoundFileName = \"bang.wav\"\nSound3D = 1\n"
                                                                         "TransformName = \"Muzzle\"\nRange = 40\n")}}));
    cEffectServer& server = OwnServer("Gun");
    // Muzzle is not published yet, so the sound has to fall back to SourcePos.
    Publish(server, "SourcePos", {1, 1, 1});
    server.StartEffect("Bang");
    ASSERT_EQ(m_Host.sounds.size(), 1u);
    EXPECT_TRUE(m_Host.sounds[0].positional);
    EXPECT_EQ(m_Host.sounds[0].position, (tVec3<float>{1, 1, 1})) << "no Muzzle: the source";
    EXPECT_EQ(m_Host.sounds[0].maxDistance, 40.0f);
    auto& part = PartOf<cSoundSubEffect>(server, "Bang");
    EXPECT_EQ(part.Update(cSoundSubEffect::kUpdateSlot), 0u);
    // The sound's id is 0, a valid id, as no sound is marked by -1. Without Muzzle the Update
    // refreshes the sound and does not move it to the source again.
    EXPECT_EQ(m_Host.refreshes, std::vector<int>{0}) << "a 3D sound without its transform stays where it was";
    Publish(server, "Muzzle", {5, 5, 5});
    part.Update(cSoundSubEffect::kUpdateSlot);
    ASSERT_EQ(m_Host.moves.size(), 1u);
    EXPECT_EQ(m_Host.moves[0].second, (tVec3<float>{5, 5, 5}));
    // Taking id 0 out of the playing set makes the sound look finished. The next Update then asks
    // the timer to remove the part and releases the effect.
    m_Host.playing.erase(0);
    EXPECT_EQ(part.Update(cSoundSubEffect::kUpdateSlot), uint32_t(kTimerRemoveTarget));
    EXPECT_EQ(server.FindEffect("Bang")->GetRefCount(), 0);
    server.StopEffect("Bang");

    // Both places are replaced by objects that hold no vector. With only Muzzle replaced, a valid
    // SourcePos would still be there to fall back on.
    server.SetParameter("SourcePos", new cNamedObject);
    server.SetParameter("Muzzle", new cNamedObject);
    server.StartEffect("Bang");
    EXPECT_FALSE(m_Host.sounds.back().positional) << "a place that is no vector plays flat";
    server.StopEffect("Bang");
}

TEST_F(SubEffects, ASuppressedOrRefusedPlayHoldsNothingAndPreloadingLoadsOnlyWhatIsMissing)
{
    Load(ServerText("Gun", {{"Bang", "", Part("cSoundSubEffectTemplate", "SoundFileName = \"bang.wav\"\n"
                                                                         "GroupName = \"G\"\nTime = 1000\n")},
                            {"Hum", "", Part("cSoundSubEffectTemplate", "SoundFileName = \"hum.wav\"\nSound3D = 1\n")}}));
    cSoundSubEffect::ClearRetriggerTable();
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Bang");
    server.StopEffect("Bang");
    // Mission time has not moved since the first play, so group G with its 1000 ms refuses this
    // one. The id must read -1 and not keep that of the first play.
    server.StartEffect("Bang");
    EXPECT_EQ(PartOf<cSoundSubEffect>(server, "Bang").GetSoundId(), -1) << "the earlier play is not this one's";
    EXPECT_EQ(server.FindEffect("Bang")->GetRefCount(), 0);
    // From here the host refuses new sounds. Hum belongs to no group, so only the host can be the
    // reason that it holds nothing.
    m_Host.busyAfter = 0;
    server.StartEffect("Hum");
    EXPECT_EQ(server.FindEffect("Hum")->GetRefCount(), 0) << "twenty sounds busy";
    // bang.wav is marked as loaded, so only hum.wav may be asked for. The 3d mark in the expected
    // entry comes from its Sound3D = 1.
    m_Host.loaded["bang.wav"] = true;
    cEffectServerCollection::Instance().PreloadAll();
    EXPECT_EQ(m_Host.preloads, std::vector<std::string>{"hum.wav:3d"});
    server.StopEffect("Bang");
    server.StopEffect("Hum");
}

// ---------------------------------------------------------------- delay

TEST_F(SubEffects, ADelayOfAHundredCountsTheSecondsDownAndHidesItsTextWhenItLetsGo)
{
    Load(ServerText("Gun", {{"Wait", "Next", Part("cDelaySubEffectTemplate",
                                                  "[DelayValure : cESFIntConst]\n{\nValue = 100\n}\n"
                                                  "TitleScreen = \"Hud\"\nTitleTextName = \"Count\"\n"
                                                  "TitleText = \"%d s\"\n")},
                            {"Next", "", ""}}));
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Wait");
    auto& delay = PartOf<cDelaySubEffect>(server, "Wait");
    EXPECT_EQ(delay.GetLiveDelay(), 100);
    for (int tick = 1; tick <= 100; ++tick)
    {
        delay.Tick(cDelaySubEffect::kTickSlot);
        // The expected text matches the ticks left divided by 50 and rounded down. Tick 1 leaves
        // 99 and shows 1, tick 50 leaves 50 and still shows 1, tick 51 leaves 49 and shows 0.
        const std::string expected = tick < 51 ? "1 s" : "0 s";
        // ASSERT ends the test at the first wrong tick, where EXPECT could repeat the same failure
        // up to a hundred times.
        ASSERT_EQ(m_Host.texts.back(), expected) << "tick " << tick;
        ASSERT_EQ(m_Host.screenCalls.back(), "show Hud.Count");
        ASSERT_TRUE(server.FindEffect("Wait")->GetRefCount() == 1);
    }
    // A delay of 100 holds through 100 ticks and lets go on the next one. That tick hides the
    // text, releases the effect, starts Next and takes the part off the timer.
    delay.Tick(cDelaySubEffect::kTickSlot);
    EXPECT_EQ(m_Host.screenCalls.back(), "hide Hud.Count") << "tick 101";
    EXPECT_EQ(server.FindEffect("Wait")->GetRefCount(), 0);
    EXPECT_TRUE(server.FindEffect("Next")->IsRunning());
    EXPECT_EQ(delay.GetLiveDelay(), -1);
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(&delay, &cDelaySubEffect::Tick));
}

TEST_F(SubEffects, ADelayWithoutFunctionHoldsOneTickAndMinusOneHoldsUntilStopped)
{
    Load(ServerText("Gun", {{"Short", "", Part("cDelaySubEffectTemplate")},
                            {"Forever", "", Part("cDelaySubEffectTemplate",
                                                 "[DelayValure : cESFIntConst]\n{\nValue = -1\n}\n")}}));
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Short");
    server.StartEffect("Forever");
    // Short has ended well before the fifth tick. The extra ticks check that a finished delay does
    // not release its effect a second time, and that -1 is never counted down.
    for (int i = 0; i < 5; ++i)
    {
        PartOf<cDelaySubEffect>(server, "Short").Tick(cDelaySubEffect::kTickSlot);
        PartOf<cDelaySubEffect>(server, "Forever").Tick(cDelaySubEffect::kTickSlot);
    }
    EXPECT_EQ(server.FindEffect("Short")->GetRefCount(), 0);
    EXPECT_EQ(server.FindEffect("Forever")->GetRefCount(), 1);
    EXPECT_TRUE(m_Host.screenCalls.empty()) << "no screen named";
    server.StopEffect("Forever");
    EXPECT_EQ(server.FindEffect("Forever")->GetRefCount(), 0);
}

TEST(CountdownText, OnlyOneIntegerFieldIsFilledAnyOtherTextStandsAsItIs)
{
    // A text is formatted only if it has exactly one integer field of reasonable width. %s and %n
    // would misread the integer argument, a second %d would have no argument, and a width of
    // 999999 is refused. Flags and small widths work: %02d gives 07 and %-3d pads 7 to three
    // places. %% becomes a single % only in a text that is formatted.
    const std::pair<const char*, const char*> cases[] = {
        {"%d s", "7 s"},       {"T-%02d", "T-07"},   {"%i%%", "7%"},     {"no field", "no field"},
        {"%s", "%s"},           {"%d %d", "%d %d"},   {"%n", "%n"},       {"%999999d", "%999999d"},
        {"100%% %d", "100% 7"}, {"%", "%"},           {"%-3d|", "7  |"},
    };
    for (const auto& [format, shown] : cases)
        EXPECT_EQ(Str(FormatCountdown(format, 7)), shown) << format;
}

// ---------------------------------------------------------------- conversations, crush changes

TEST_F(SubEffects, AMessageStartsItsConversationAndHoldsTheEffectUntilStopped)
{
    Load(ServerText("Gun", {{"Say", "After", Part("cMessageSubEffectTemplate", "MessageID = \"Intro\"\n")},
                            {"After", "", ""}}));
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Say");
    EXPECT_EQ(m_Host.conversations, std::vector<std::string>{"Intro:0"});
    // After must not run yet: the part holds Say once its conversation has started, and only the
    // stop below lets the chain go on.
    EXPECT_FALSE(server.FindEffect("After") && server.FindEffect("After")->IsRunning());
    server.StopEffect("Say");
    EXPECT_TRUE(server.FindEffect("After")->IsRunning());
}

TEST_F(SubEffects, ACrushChangeWaitsItsDelayKeepsTheEffectAndLeavesNoTickBehind)
{
    Load(ServerText("Gun", {{"Crush", "", Part("cCrushChangeSubEffectTemplate", "Delay = 3\n")}}));
    cEffectServer* server = cEffectServerCollection::Instance().CreateLiveServer("Gun");
    server->StartEffect("Crush");
    auto& crush = *static_cast<cCrushChangeSubEffect*>(server->FindEffect("Crush")->GetSubEffect(0));
    EXPECT_EQ(crush.Tick(cCrushChangeSubEffect::kTickSlot), 0u);
    EXPECT_EQ(crush.Tick(cCrushChangeSubEffect::kTickSlot), 0u);
    // With Delay = 3 the first two ticks return 0 and the third asks for removal. The effect stays
    // held afterwards, unlike a delay, which releases its effect when it is done.
    EXPECT_EQ(crush.Tick(cCrushChangeSubEffect::kTickSlot), uint32_t(kTimerRemove));
    EXPECT_EQ(server->FindEffect("Crush")->GetRefCount(), 1);
    // The new start must put the tick on the logic timer, so that the stop below has a callback to
    // take away.
    server->StartEffect("Crush");
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(&crush, &cCrushChangeSubEffect::Tick));
    server->StopEffect("Crush"); // deletes the server: its tick must go with it
    // Runs the logic timer once the server is gone. A callback left behind would call into the
    // deleted part, and for the same reason neither crush nor server may be used from here on.
    StepTimer(GameLogicTimerServer, 20, 3);
}

// ---------------------------------------------------------------- claymores

TEST_F(SubEffects, AClaymoreGoesToTheOwnersHandWithTheNextTrapNameAndItsSquad)
{
    Load(ServerText("Gun", {{"Place", "", Part("cClaymoreCreatorSubEffectTemplate",
                                               "PrototypeName = \"Mine\"\nPosName = \"TargetPos\"\n")}}));
    tTestEntity prototype = MakeEntity("Mine");
    tTestEntity unit = MakeEntity("Sapper");
    m_Host.prototypes["Mine"] = prototype.get();
    m_Host.world["Sapper"] = unit.get();
    cEffectServer& server = OwnServer("Gun");
    // Owner carries a name, not an entity: the part looks up Sapper in the host's world to find
    // the unit that places the claymore.
    PublishName(server, "Owner", "Sapper");
    Publish(server, "TargetPos", {7, 8, 9});
    server.StartEffect("Place");
    ASSERT_EQ(m_Host.claymores.size(), 1u);
    // The host only recorded the new claymore, so the test takes ownership here and ends it on
    // leaving. The ASSERT above makes sure there is an entry to take.
    tTestEntity claymore(m_Host.claymores[0].second);
    EXPECT_EQ(m_Host.claymores[0].first, unit.get());
    EXPECT_EQ(Str(claymore->GetName()), "Trap_1");
    EXPECT_EQ(claymore->GetPos(), (tVec3<float>{7, 8, 9})) << "no model, no hand: the published place";
    EXPECT_EQ(claymore->GetPrototype(), prototype.get());
    EXPECT_EQ(m_Host.posed, std::vector<cEntity*>{unit.get()});
    EXPECT_EQ(server.FindEffect("Place")->GetRefCount(), 1) << "held until stopped";
    server.StopEffect("Place");
}

TEST_F(SubEffects, AClaymoreThatCannotBePlacedSaysWhyAndStillHoldsItsEffect)
{
    Load(ServerText("Gun", {{"Place", "", Part("cClaymoreCreatorSubEffectTemplate",
                                               "PrototypeName = \"Mine\"\nPosName = \"TargetPos\"\n")}}));
    tTestEntity prototype = MakeEntity("Mine");
    cEffectServer& server = OwnServer("Gun");
    // Restarts the effect and returns the first message of that start, or an empty string if there
    // was none. The stop comes first because a failed placement still holds the effect, and the
    // messages are cleared so that lines[0] belongs to this attempt.
    const auto attempt = [&] {
        server.StopEffect("Place");
        m_Messages.lines.clear();
        server.StartEffect("Place");
        EXPECT_EQ(server.FindEffect("Place")->GetRefCount(), 1);
        return m_Messages.lines.empty() ? std::string() : m_Messages.lines[0];
    };
    // Each attempt repairs only what the one before complained about, so the sequence fixes the
    // order of the checks: prototype, Owner parameter, place parameter, then the owner in the
    // world.
    EXPECT_EQ(attempt(), "Claymore prototype not found");
    m_Host.prototypes["Mine"] = prototype.get();
    EXPECT_EQ(attempt(), "cClaymoreCreatorSubEffect: Owner param not found or invalid");
    // No entity called Ghost exists, yet the next complaint is about the place: both parameters
    // are read before the owner is looked up.
    PublishName(server, "Owner", "Ghost");
    EXPECT_EQ(attempt(), "cClaymoreCreatorSubEffect: PosName param not found or invalid");
    // A parameter of the wrong kind gives the same message as a missing one.
    PublishName(server, "TargetPos", "not a place");
    EXPECT_EQ(attempt(), "cClaymoreCreatorSubEffect: PosName param not found or invalid");
    Publish(server, "TargetPos", {1, 1, 1});
    EXPECT_EQ(attempt(), "cClaymoreCreatorSubEffect: OwnerGhost not found");
    EXPECT_TRUE(m_Host.claymores.empty());
    server.StopEffect("Place");
}

// ---------------------------------------------------------------- dirt marks

TEST_F(SubEffects, DirtMarksAreNamedFromZeroPlacedAfterTheirDelayAndLetTheirEffectGo)
{
    Load(ServerText("Gun", {{"Mark", "", Part("cDirtMarkSubEffectTemplate",
                                              "DirtMarkPrototype = \"Stain\"\nPosName = \"TargetPos\"\nDelay = 3\n")}}));
    tTestEntity prototype = MakeEntity("Stain");
    m_Host.prototypes["Stain"] = prototype.get();
    // Declared after the prototype and so destroyed before it: the placed marks end while their
    // prototype still exists.
    cPlacedEntities placed;
    // The name counter is shared by all dirt mark parts, so without the reset the first number
    // would depend on the tests run earlier.
    cDirtMarkSubEffect::ResetNames();
    cEffectServer& server = OwnServer("Gun");
    Publish(server, "TargetPos", {3, 4, 5});
    for (const char* expected : {"DirtMark0", "DirtMark1"})
    {
        server.StopEffect("Mark");
        server.StartEffect("Mark");
        auto& part = PartOf<cDirtMarkSubEffect>(server, "Mark");
        part.Tick(cDirtMarkSubEffect::kTickSlot);
        part.Tick(cDirtMarkSubEffect::kTickSlot);
        EXPECT_EQ(server.FindEffect("Mark")->GetRefCount(), 1) << "two ticks of a delay of 3";
        // The mark is placed and the effect released on the third tick itself. A cDelaySubEffect
        // differs: it needs one tick more than its value.
        part.Tick(cDirtMarkSubEffect::kTickSlot);
        EXPECT_EQ(server.FindEffect("Mark")->GetRefCount(), 0);
        EXPECT_FALSE(GameLogicTimerServer.HasCallback(&part, &cDirtMarkSubEffect::Tick));
        // back() on an empty vector is undefined, so the test has to stop here if nothing was
        // placed.
        ASSERT_FALSE(placed.entities.empty());
        EXPECT_EQ(Str(placed.entities.back()->GetName()), expected);
        EXPECT_EQ(placed.entities.back()->GetPos(), (tVec3<float>{3, 4, 5}));
    }
    // The next number would be 2. Any entity under that name makes it taken, so the prototype
    // serves, and the part has to go on to 3.
    m_Host.world["DirtMark2"] = prototype.get();
    server.StopEffect("Mark");
    server.StartEffect("Mark");
    for (int i = 0; i < 3; ++i)
        PartOf<cDirtMarkSubEffect>(server, "Mark").Tick(cDirtMarkSubEffect::kTickSlot);
    EXPECT_EQ(Str(placed.entities.back()->GetName()), "DirtMark3") << "a name the world has is passed over";
}

TEST_F(SubEffects, ADirtMarkWithoutItsPrototypeOrPlaceSaysSoPlacesNothingAndLetsGo)
{
    Load(ServerText("Gun", {{"Mark", "", Part("cDirtMarkSubEffectTemplate",
                                              "DirtMarkPrototype = \"Stain\"\nPosName = \"TargetPos\"\n")}}));
    cPlacedEntities placed;
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Mark");
    // No Delay is given, so a single tick brings the attempt. Prototype and place are both
    // missing, and the message shows that the prototype is checked first.
    PartOf<cDirtMarkSubEffect>(server, "Mark").Tick(cDirtMarkSubEffect::kTickSlot);
    EXPECT_EQ(m_Messages.lines.back(),
              "cDirtMarkSubEffect: 'Stain' prototype not found. (EffectServer:'Gun', Effect:'Mark'");
    tTestEntity prototype = MakeEntity("Stain");
    m_Host.prototypes["Stain"] = prototype.get();
    server.StopEffect("Mark");
    server.StartEffect("Mark");
    PartOf<cDirtMarkSubEffect>(server, "Mark").Tick(cDirtMarkSubEffect::kTickSlot);
    EXPECT_EQ(m_Messages.lines.back(), "TargetPos param not found or not cVec3o");
    // A failed mark releases its effect, whereas a failed claymore keeps holding its own until it
    // is stopped.
    EXPECT_EQ(server.FindEffect("Mark")->GetRefCount(), 0);
    EXPECT_TRUE(placed.entities.empty());
}
