// Particle systems: a system's life and end, the particle pool and its
// limit, the modifiers' delay and life table, the collection's cache of
// definitions (names in any case, unreadable files remembered, a cache
// cleared under running systems) and its walk over registered systems.
#include "EffectTestSupport.h"

#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Game/Effects/Modifier.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ModifierGroup.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Game/Effects/TextureObject.h"
#include "TestSupport/StdString.h"

#include <filesystem>
#include <functional>

namespace
{
// A modifier kind that notes the system ticks on which it applies and runs
// what the test asks of it then.
class cProbeModifierTemplate : public cModifierTemplate
{
public:
    // Defined after cProbeModifier, because it needs that class complete to construct one.
    cModifier* CreateModifier() override;

    std::vector<float> appliedAt; // the system's age at each Apply
    // Filled together with appliedAt: entry i of both belongs to the same Apply.
    std::vector<float> progress;
    // May be left empty. It runs after the tick has been noted, so what it does to the system does
    // not change that tick's entries.
    std::function<void(cParticleSystem&)> work;
};

// The running half of the probe. It keeps its notes in the definition, so a test can read them
// after the system is deleted; the definition must therefore outlive each system built on it.
class cProbeModifier : public cModifier
{
public:
    explicit cProbeModifier(cProbeModifierTemplate& definition) : cModifier(definition), m_Probe(definition) {}
    void Apply(cParticleSystem& system) override
    {
        m_Probe.appliedAt.push_back(system.GetAge());
        m_Probe.progress.push_back(GetProgress());
        if (m_Probe.work)
            m_Probe.work(system);
    }

private:
    cProbeModifierTemplate& m_Probe;
};

cModifier* cProbeModifierTemplate::CreateModifier() { return new cProbeModifier(*this); }

// A definition built in the test, with one probe.
struct cProbedDefinition
{
    // A lifeTime of 0 makes the system endless, and a modifierLife of 0 does the same for the
    // probe. The probe is handed to the definition and is not deleted here.
    cProbedDefinition(float lifeTime, int maxParticles, float delay, float modifierLife)
    {
        definition->SetLifeTime(lifeTime);
        definition->SetMaxParticles(maxParticles);
        probe->SetDelay(delay);
        probe->SetLifeTime(modifierLife);
        definition->InsertModifier(probe, -1);
    }
    // A test declares this before its system, or deletes the system by hand first, so that the
    // definition is given up last.
    ~cProbedDefinition() { definition->LeaveCache(); }

    cParticleSystemTemplate* definition = new cParticleSystemTemplate;
    cProbeModifierTemplate* probe = new cProbeModifierTemplate;
};

// Counts event 0 of the systems it listens to.
class cEndCounter : public cObject
{
public:
    // The pointer is kept for comparison only; the system may be gone by the time the test looks
    // at it, so it must not be followed.
    void OnEnd(cObject* system) { ended.push_back(system); }
    std::vector<cObject*> ended;
};

// Both ends are included: Ticks(5, 14) holds ten values. With from above to the result is empty.
std::vector<float> Ticks(float from, float to)
{
    std::vector<float> ticks;
    for (float tick = from; tick <= to; ++tick)
        ticks.push_back(tick);
    return ticks;
}
} // namespace

TEST(ParticleSystems, ModifiersApplyAfterTheirDelayForTheirLifeLessOne)
{
    struct cCase
    {
        float delay, life;
        std::vector<float> ticks; // system ticks (its age) on which the probe applies
    };
    // Delay 5 and life 10 cover ages 5 to 14. Delay 0 would cover 0 to 9, but the first update
    // already has age 1, which leaves nine ticks; for the same reason delay 0 with life 1 never
    // applies. A delay of 2.5 falls on no whole tick, and a negative one never starts.
    const cCase cases[] = {{5, 10, Ticks(5, 14)}, {0, 10, Ticks(1, 9)}, {2.5f, 10, {}}, {-1, 10, {}}, {0, 1, {}}};
    for (const cCase& c : cases)
    {
        cProbedDefinition probed(0, 10, c.delay, c.life);
        // An endless system stays at age 0, and the probe notes ages, so the system needs a life
        // well beyond the 30 ticks run here.
        probed.definition->SetLifeTime(1000);
        cParticleSystem* system = new cParticleSystem(*probed.definition);
        for (int tick = 0; tick < 30; ++tick)
            UpdateParticleSystem(*system);
        EXPECT_EQ(probed.probe->appliedAt, c.ticks) << c.delay << " " << c.life;
        // Some cases leave the list empty, where front() would be undefined; with delay 0 the
        // first noted tick is already one past the start.
        if (c.delay == 5)
        {
            EXPECT_EQ(probed.probe->progress.front(), 0.0f) << "the first tick after the delay is at progress 0";
        }
        // Deleted while the definition is still there, since probed ends with this pass of the
        // loop.
        delete system;
    }
}

TEST(ParticleSystems, ASystemEndsOnTheTickAfterItsLifeOrFreezesOrNeverEnds)
{
    cEndCounter counter;
    {
        cProbedDefinition probed(100, 10, 0, 0);
        // Made with new and not deleted here: with SetDestroyAtEnd it goes with the update that
        // returns false. After that only the value of the pointer is compared.
        cParticleSystem* system = new cParticleSystem(*probed.definition);
        system->SetDestroyAtEnd(true);
        system->GetEvents().AddEvent(MakeEvent(cEffectParticleSystem::kEndEvent, &counter, &cEndCounter::OnEnd));
        for (int tick = 1; tick <= 100; ++tick)
            ASSERT_TRUE(UpdateParticleSystem(*system)) << tick;
        EXPECT_FALSE(UpdateParticleSystem(*system)) << "tick 101";
        EXPECT_EQ(counter.ended, std::vector<cObject*>{system});
    }
    {
        cProbedDefinition probed(100, 10, 0, 0);
        cParticleSystem system(*probed.definition);
        // Without SetDestroyAtEnd the update keeps returning true after the life is over; the age
        // stops at 100 and the owner still holds a whole system.
        for (int tick = 1; tick <= 150; ++tick)
            ASSERT_TRUE(UpdateParticleSystem(system));
        EXPECT_EQ(system.GetAge(), 100.0f);
        EXPECT_EQ(probed.probe->appliedAt.size(), 100u) << "frozen: no modifier runs from tick 101";
    }
    // Age moves in whole steps, so a life of 2.5 is never met exactly and the system runs on, its
    // age reaching 10. A life of 0 is endless by intent.
    for (float life : {0.0f, 2.5f})
    {
        cProbedDefinition probed(life, 10, 0, 0);
        cParticleSystem system(*probed.definition);
        system.SetDestroyAtEnd(true);
        for (int tick = 1; tick <= 10; ++tick)
            ASSERT_TRUE(UpdateParticleSystem(system)) << life;
        EXPECT_EQ(system.GetAge(), life == 0 ? 0.0f : 10.0f) << "an endless system does not age";
    }
}

TEST(ParticleSystems, ThePoolHoldsHalfTheLimitAndTheLimitHolds)
{
    struct cCase
    {
        int maxParticles, ready, taken;
    };
    // Half of the limit is made ready, rounded down: 5 gives 2. A limit of 1 has none ready and
    // still yields one particle, so the pool grows on demand up to the limit. A negative limit
    // counts as 0.
    for (const cCase& c : {cCase{1000, 500, 1000}, {5, 2, 5}, {1, 0, 1}, {0, 0, 0}, {-7, 0, 0}})
    {
        cProbedDefinition probed(0, c.maxParticles, 0, 0);
        cParticleSystem system(*probed.definition);
        EXPECT_EQ(system.GetFreeCount(), c.ready) << c.maxParticles;
        int taken = 0;
        // The bound of 2000 ends the loop even if the limit should fail to hold.
        while (taken < 2000 && system.AllocParticle())
            ++taken;
        EXPECT_EQ(taken, c.taken) << c.maxParticles;
    }
    // Half of this limit would be a billion particles. Only the number made ready is capped; the
    // test does not allocate up to the limit.
    cProbedDefinition huge(0, 2000000000, 0, 0);
    cParticleSystem system(*huge.definition);
    EXPECT_LE(system.GetFreeCount(), 4096) << "a file's limit does not preallocate without bound";
}

TEST(ParticleSystems, AParticleDeadThisTickIsBackInThePoolBeforeTheModifiersRun)
{
    // A limit of 2 makes one particle ready, and each tick the probe takes it for a life of one
    // tick.
    cProbedDefinition probed(0, 2, 0, 0);
    std::vector<int> freeWhenApplied;
    probed.probe->work = [&](cParticleSystem& system) {
        freeWhenApplied.push_back(system.GetFreeCount());
        if (cParticle* particle = system.AllocParticle())
        {
            // The particle taken may be the one that died on this very tick, so its age is set
            // back by hand.
            particle->Age = 0;
            particle->LifeTime = 1;
            particle->Direction = {0, 0, 1};
        }
    };
    cParticleSystem system(*probed.definition);
    for (int tick = 0; tick < 4; ++tick)
        UpdateParticleSystem(system);
    // Tick 1 finds the prepared particle. On each later tick the one taken before dies at age 1
    // and is returned first, so the count is 1 again; with the modifiers run before that, it would
    // be 0 from tick 2.
    EXPECT_EQ(freeWhenApplied, (std::vector<int>{1, 1, 1, 1}));
    // The particle taken on the fourth tick has not been updated yet and is still alive.
    EXPECT_EQ(system.GetLiveParticles().count, 1);
}

TEST(ParticleSystems, ParticlesMoveByDirectionTimesBothSpeedsAndTakeOffsetColours)
{
    cParticle particle;
    particle.Position = {1, 2, 3};
    particle.Direction = {1, 0, -1};
    particle.Speed = 2;
    particle.SpeedFactor = 0.5f;
    particle.RotationSpeed = 10;
    particle.LifeTime = 2;
    EXPECT_TRUE(particle.Update());
    // The step is the direction times 2 * 0.5, that is (1, 0, -1), added to (1, 2, 3).
    EXPECT_EQ(particle.Position, (tVec3<float>{2, 2, 2}));
    EXPECT_EQ(particle.PreviousPosition, (tVec3<float>{1, 2, 3}));
    EXPECT_EQ(particle.Rotation, 10.0f);
    EXPECT_FALSE(particle.Update()) << "age 2 of 2";

    particle.ColorOffset[0] = -0.5f; // red halved
    particle.ColorOffset[2] = 0.5f;  // blue already full
    particle.ColorOffset[3] = -2.0f; // alpha gone
    particle.SetColor(0x80FF00FF);
    // Red is 1.0 - 0.5, and 127.5 is cut to 0x7F; blue would reach 1.5 and is held at 0xFF; alpha
    // falls below zero and is held at 0. Green has no offset and stays 0.
    EXPECT_EQ(particle.Color, 0x007F00FFu);
}

// ---------------------------------------------------------------- the collection

class ParticleCollection : public cEffectsTest
{
protected:
    void TearDown() override
    {
        // Takes the collection off the timer before the base fixture goes down. It runs after
        // every test, so it must also work where StartUpdates was never called.
        m_Collection.StopUpdates();
        cEffectsTest::TearDown();
    }
    // The name serves as both file and section name. The body has to end with a line break,
    // because the closing brace follows it directly.
    void Definition(const std::string& name, const std::string& body)
    {
        m_Tree.Write("Inf/Effects/Particles/" + name + ".inf",
                     "[" + name + " : cParticleSystemTemplate]\n{\n" + body + "}\n");
    }

    cParticleSystemCollection m_Collection;
};

TEST_F(ParticleCollection, NamesInAnyCaseAreOneDefinitionReadOnce)
{
    // CullRadius is left out of the text, so the 5 checked below is the default.
    Definition("smoke", "LifeTime = 40\nMaxParticles = 10\nZBias = 2\n[Modifiers *]\n{\n" +
                            Part("cModifierTemplate", "Delay = 3\n") + "}\n");
    cParticleSystemTemplate* first = m_Collection.GetTemplate("Inf\\Effects\\Particles\\SMOKE");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_Collection.GetTemplate("inf\\effects\\particles\\Smoke"), first);
    // The definition carries its name in lower case whatever spelling was asked for first.
    EXPECT_EQ(Str(first->GetName()), "inf\\effects\\particles\\smoke");
    EXPECT_EQ(first->GetLifeTime(), 40.0f);
    EXPECT_EQ(first->GetCullRadius(), 5);
    ASSERT_EQ(first->GetModifierCount(), 1);
    EXPECT_EQ(first->GetModifier(0)->GetDelay(), 3.0f);
    cParticleSystem* system = m_Collection.GetSystem("Inf\\Effects\\Particles\\smoke");
    EXPECT_EQ(system->GetZBias(), 2.0f);
    EXPECT_EQ(system->GetModifiers().count, 1);
    EXPECT_EQ(m_Collection.GetSystemCount(), 0) << "GetSystem registers nothing";
    // GetSystem leaves the system to its caller, so the test has to delete it.
    delete system;
}

// A definition whose file is missing, of another class or broken raises
// the reader's error the first time; the failure is remembered, so that the
// next shot neither reads the file nor raises again.
TEST_F(ParticleCollection, AnUnreadableDefinitionRaisesItsErrorOnceAndIsRememberedUntilTheCacheIsCleared)
{
    // Gives the text of the raised error, or an empty string if nothing was raised. Only
    // cException is caught; an exception of another type fails the test.
    const auto raised = [this](const char* name) {
        try
        {
            m_Collection.CreateSystem(name);
        }
        catch (const cException& error)
        {
            return Str(error.GetMessage());
        }
        return std::string();
    };
    EXPECT_NE(raised("Inf\\Effects\\Particles\\late").find("late.inf"), std::string::npos) << "no file";
    // The file exists from here on, so the null results below come from the remembered failure and
    // not from a missing file.
    Definition("late", "LifeTime = 3\n");
    EXPECT_EQ(m_Collection.GetTemplate("Inf\\Effects\\Particles\\late"), nullptr) << "not read again";
    EXPECT_EQ(m_Collection.CreateSystem("Inf\\Effects\\Particles\\late"), nullptr);
    // Clearing forgets failures as well as definitions, so the next request reads the file.
    m_Collection.ClearTemplates();
    ASSERT_NE(m_Collection.GetTemplate("Inf\\Effects\\Particles\\late"), nullptr);

    // This file reads without error but yields an object of another class, which is refused with
    // its own message and remembered in the same way.
    m_Tree.Write("Inf/Effects/Particles/entity.inf", "[e : cNamedObject]\n{\nName = \"e\"\n}\n");
    EXPECT_NE(raised("Inf\\Effects\\Particles\\entity").find("is not a particle definition"), std::string::npos);
    EXPECT_EQ(m_Collection.GetTemplate("Inf\\Effects\\Particles\\entity"), nullptr);
    m_Tree.Write("Inf/Effects/Particles/broken.inf", "[broken : cParticleSystemTemplate]\n{\nLifeTime = = 3\n}\n");
    EXPECT_NE(raised("Inf\\Effects\\Particles\\broken").find("Error in inf file: broken.inf"), std::string::npos)
        << "the syntax error is raised, not left to the error log's box";
    // The streamed front() is evaluated only when the check fails, that is when there is at least
    // one line.
    EXPECT_TRUE(m_Messages.lines.empty()) << m_Messages.lines.front();
}

TEST_F(ParticleCollection, ClearingTheCacheLeavesRunningSystemsTheirDefinitions)
{
    Definition("fire", "LifeTime = 0\nMaxParticles = 4\n");
    cParticleSystem* running = m_Collection.CreateSystem("Inf\\Effects\\Particles\\fire");
    ASSERT_NE(running, nullptr);
    // Taken before the cache is cleared, to look at the old definition afterwards. The reference
    // is valid only until running is deleted.
    cParticleSystemTemplate& old = running->GetTemplate();
    m_Collection.ClearTemplates();
    Definition("fire", "LifeTime = 0\nMaxParticles = 8\n");
    // The cache is empty, so the changed file is read into a second definition beside the old one,
    // which the running system still uses.
    cParticleSystem* fresh = m_Collection.CreateSystem("Inf\\Effects\\Particles\\fire");
    EXPECT_NE(&fresh->GetTemplate(), &old);
    EXPECT_EQ(fresh->GetTemplate().GetMaxParticles(), 8);
    m_Collection.Update();
    EXPECT_EQ(old.GetMaxParticles(), 4) << "still whole while its system runs";
    delete running; // takes the old definition with it
    // A system leaves the collection's list when it is deleted; nothing has to unregister it.
    EXPECT_EQ(m_Collection.GetSystemCount(), 1);
    delete fresh;
    EXPECT_EQ(m_Collection.GetSystemCount(), 0);
}

TEST_F(ParticleCollection, AnEndThatDeletesAnotherSystemDoesNotTripTheWalk)
{
    // With a life of 1 both systems are due to end on the same update, the second, so the first
    // one's end event deletes a system the same walk has yet to reach.
    Definition("flash", "LifeTime = 1\n");
    cParticleSystem* first = m_Collection.CreateSystem("Inf\\Effects\\Particles\\flash");
    cParticleSystem* second = m_Collection.CreateSystem("Inf\\Effects\\Particles\\flash");
    first->SetDestroyAtEnd(true);
    second->SetDestroyAtEnd(true);
    struct cKiller : cObject
    {
        cParticleSystem* victim = nullptr;
        void OnEnd(cObject*)
        {
            if (victim)
                victim->Delete();
            // Cleared so that a further call could not delete the same system twice.
            victim = nullptr;
        }
    } killer;
    killer.victim = second;
    first->GetEvents().AddEvent(MakeEvent(cEffectParticleSystem::kEndEvent, &killer, &cKiller::OnEnd));
    m_Collection.StartUpdates();
    // A second start while updates already run has to be harmless; TearDown stops them only once.
    m_Collection.StartUpdates();
    StepTimer(VisualTimerServer, 20, 2);
    EXPECT_EQ(m_Collection.GetSystemCount(), 0);
    // One more step with the list empty, after both systems are gone.
    StepTimer(VisualTimerServer, 20);
}

// Systems left to play out (they end themselves) have no owner but the
// collection: a world's end or the program's ends them with their end event;
// a system its owner holds stays.
TEST_F(ParticleCollection, SystemsLeftToPlayOutEndWithTheirWorldOrTheCollection)
{
    // A life of 0 never ends by itself, so each end counted below comes from the collection.
    Definition("endless", "LifeTime = 0\n");
    struct cEndCounter : cObject
    {
        int ends = 0;
        void OnEnd(cObject*) { ++ends; }
    } counter;
    // Takes the collection as a parameter because the same steps are used later on one that ends
    // inside the test. No pointer is kept, as nobody but the collection owns these systems.
    const auto playingOut = [&](cParticleSystemCollection& collection) {
        cParticleSystem* system = collection.CreateSystem("Inf\\Effects\\Particles\\endless");
        system->SetDestroyAtEnd(true);
        system->GetEvents().AddEvent(MakeEvent(cEffectParticleSystem::kEndEvent, &counter, &cEndCounter::OnEnd));
    };
    playingOut(m_Collection);
    playingOut(m_Collection);
    // Not set to destroy itself at its end, which is what marks it as held by an owner; it is the
    // one system left in the count.
    cParticleSystem* held = m_Collection.CreateSystem("Inf\\Effects\\Particles\\endless");
    m_Collection.DestroyPlayingOut();
    EXPECT_EQ(counter.ends, 2);
    ASSERT_EQ(m_Collection.GetSystemCount(), 1);
    delete held;
    {
        // The inner scope ends this collection while counter is still alive to receive the event.
        cParticleSystemCollection ending;
        playingOut(ending);
    }
    EXPECT_EQ(counter.ends, 3) << "the collection's end ends it (the leak checker sees no system left)";
}

TEST_F(ParticleCollection, LoadAllReadsAFolderAndKeepsTheFirstOfOneName)
{
    // These are two files only on a file system that tells upper from lower case; to the
    // collection they are one name.
    Definition("Dust", "LifeTime = 1\n");
    Definition("dust", "LifeTime = 2\n");
    Definition("smoke", "LifeTime = 3\n");
    m_Collection.LoadAll(cParticleSystemCollection::kFolder);
    ASSERT_EQ(m_Messages.lines.size(), 1u);
    EXPECT_NE(m_Messages.lines[0].find("Dust.inf"), std::string::npos);
    EXPECT_NE(m_Messages.lines[0].find("dust.inf"), std::string::npos);
    // The life of 1 shows that Dust.inf was kept and dust.inf was the one reported.
    EXPECT_EQ(m_Collection.GetTemplate("Inf\\Effects\\Particles\\DUST")->GetLifeTime(), 1.0f);
    // Emptying the file proves that the next request is answered from the cache: a new read could
    // not give a life of 3.
    m_Tree.Write("Inf/Effects/Particles/smoke.inf", "");
    EXPECT_EQ(m_Collection.GetTemplate("Inf\\Effects\\Particles\\smoke")->GetLifeTime(), 3.0f) << "read at load";
}

// ---------------------------------------------------------------- the bundled definitions

namespace
{
// Every emitter definition of the list, those inside groups included.
void CollectEmitters(const cModifierTemplate* modifier, std::vector<const cModifierEmitterTemplate*>& emitters)
{
    // ObjectCast gives null for an object of another class, so a modifier that is neither an
    // emitter nor a group is passed over.
    if (const auto* emitter = ObjectCast<cModifierEmitterTemplate>(modifier))
        emitters.push_back(emitter);
    // Calls itself for each member, so groups within groups are followed to any depth.
    if (const auto* group = ObjectCast<cModifierGroupTemplate>(modifier))
        for (int i = 0; i < group->GetModifierCount(); ++i)
            CollectEmitters(group->GetModifier(i), emitters);
}
} // namespace

TEST(BundledParticles, EveryDefinitionReadsAndBlendsThroughABundledMaterial)
{
    const cDataRootGuard data{VANTREL_DATA_DIR};
    const cMessageRecorder messages;
    int materials = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTREL_DATA_DIR) + "/shaders/materials"))
        materials += entry.path().filename().string().rfind("Particle", 0) == 0;
    EXPECT_EQ(materials, 2) << "blend and glow";

    cParticleSystemCollection collection;
    int definitions = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VANTREL_DATA_DIR) + "/inf/Effects/Particles"))
    {
        // The stem drops the extension, since the collection is asked by names without it.
        const std::string name = "Inf\\Effects\\Particles\\" + entry.path().stem().string();
        // A definition that cannot be read raises its error here and fails the test with the
        // reader's own message.
        cParticleSystemTemplate* definition = collection.GetTemplate(name.c_str());
        ASSERT_NE(definition, nullptr) << name;
        ++definitions;
        std::vector<const cModifierEmitterTemplate*> emitters;
        for (int i = 0; i < definition->GetModifierCount(); ++i)
            CollectEmitters(definition->GetModifier(i), emitters);
        EXPECT_FALSE(emitters.empty()) << name;
        for (const cModifierEmitterTemplate* emitter : emitters)
        {
            EXPECT_GE(emitter->GetBlendingMode(), 0) << name;
            // The blending mode picks a material, so with two of them it must be 0 or 1.
            EXPECT_LT(emitter->GetBlendingMode(), materials) << name;
            // A missing single file leaves an emitter without texture and without a message, so
            // the recorder would not notice it and the file is checked directly.
            if (const auto* file = ObjectCast<cSimpleTexture>(emitter->GetParticleTexture()))
                EXPECT_TRUE(FileExists(file->GetFileName())) << name << ": " << file->GetFileName().GetString();
            else if (const auto* frames = ObjectCast<cTextureCollection>(emitter->GetParticleTexture()))
                EXPECT_EQ(frames->GetFrameCount(), 8) << name;
            else
                ADD_FAILURE() << name << " has an untextured emitter";
        }
    }
    // Guards against a loop that passes because it found few files or none.
    EXPECT_GE(definitions, 15);
    EXPECT_TRUE(messages.lines.empty()) << messages.lines.front();
}
