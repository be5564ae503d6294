// Effect servers, effects and their templates: starts, ends and chains,
// reference counting of live servers (also when an effect ends inside a
// walk that would delete its own server), the forced end of live servers,
// the file's load and save, the editor's name lists and the lock-step
// check of chains.
#include "EffectTestSupport.h"

#include "Common/Reflection/Class.h"
#include "Common/System/DataErrors.h"
#include "Game/App/GameObject/Subsystems.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTemplate.h"
#include "Game/Effects/MessageSubEffect.h"
#include "Game/Effects/MultiSubEffect.h"
#include "Game/Effects/ParticleSubEffect.h"
#include "Game/Effects/SoundSubEffect.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <set>

namespace
{
// A part that holds its effect until the effect is stopped.
const std::string kHolder = "[: cMessageSubEffectTemplate]\n{\nMessageID = \"Talk\"\n}\n";
// A part that acts at once and holds nothing.
const std::string kEmptyGroup = "[: cMultiSubEffectTemplate]\n{\n}\n";

// The children must be whole sections that each end in a newline, since the closing brace follows
// them directly. Groups can be nested: Group(Group(x)) puts x two levels below the effect.
std::string Group(const std::string& children)
{
    return "[: cMultiSubEffectTemplate]\n{\n[SubEffects *]\n{\n" + children + "}\n}\n";
}

// Starts reads the host's record, which is not cleared during a test, so the checks compare a
// running total. Each test gets a fresh fixture and with it a fresh host, so the total begins at
// zero.
class EffectServers : public cEffectsTest
{
protected:
    // The number of conversations started: one for every holder that started.
    size_t Starts() const { return m_Host.conversations.size(); }
};
} // namespace

// Neither Flash nor the Echo it chains to has a part that holds it, so both end within the one
// StartEffect call. The live server then has nothing left to run and the collection deletes it.
// After that call the pointer is dangling, so only the collection may be asked about it.
TEST_F(EffectServers, AnEffectNothingHoldsChainsAtOnceAndItsLiveServerGoesInsideTheStart)
{
    Load(ServerText("Gun", {{"Flash", "Echo", ""}, {"Echo", "", kEmptyGroup}, {"Held", "", kHolder}}));
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    cEffectServer* live = servers.CreateLiveServer("Gun");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(servers.GetLiveServerCount(), 1);
    live->StartEffect("Flash");
    EXPECT_EQ(servers.GetLiveServerCount(), 0) << "ended with its chain, deleted inside StartEffect";

    cEffectServer& own = OwnServer("Gun");
    // Held gives the count a known base of 1. Had Flash or Echo kept a reference, the count below
    // would be 2 or 3.
    own.StartEffect("Held");
    own.StartEffect("Flash");
    EXPECT_EQ(own.GetRefCount(), 1) << "the empty effect gave its reference back at once";
    // Running and referenced are two separate states: an effect that ended by itself has a
    // reference count of 0 but stays marked running until StopEffect is called on it.
    EXPECT_TRUE(own.FindEffect("Echo")->IsRunning()) << "the chain ran";
    EXPECT_EQ(own.FindEffect("Echo")->GetRefCount(), 0);
}

// A chain is cut at its commas and the names are used as they stand, blanks included. "A, B"
// therefore asks for "A" and " B", and the second is not found. Empty names, as in ",A,", are
// passed over. A missing name does not end the walk: in " B,A" the first name fails, A still
// starts, and the message is raised afterwards.
TEST_F(EffectServers, ChainsStartEveryNamedEffectInOrderBlanksIncluded)
{
    struct cCase
    {
        const char* chain;
        std::vector<const char*> started;
        std::string raised; // after the chain's other names started
    };
    const cCase cases[] = {
        {"A,,B", {"A", "B"}, ""},
        {",A,", {"A"}, ""},
        {"A, B", {"A"}, " B not found in EffectServer:Gun"},
        {" B,A", {"A"}, " B not found in EffectServer:Gun"},
        {"", {}, ""},
    };
    for (const cCase& c : cases)
    {
        Load(ServerText("Gun", {{"Fire", c.chain, ""}, {"A", "", kHolder}, {"B", "", kHolder}}));
        // Cleared after the load, so that the check below sees only what the start itself logs.
        m_Messages.lines.clear();
        // The third and fourth rows expect the same message, and the end of the loop shows that a
        // repeat is not raised. The new run lets the fourth row raise it again.
        cDataErrors::NewRun();
        // The servers of earlier rows live on until TearDown, across the loads of later rows, and
        // keep their own templates meanwhile.
        cEffectServer& server = OwnServer("Gun");
        EXPECT_EQ(ThrownMessage([&] { server.StartEffect("Fire"); }), c.raised) << c.chain;
        // Fire has no parts and ends at once, so the count is one for each chained holder: 2 for
        // "A,,B" and 0 for the empty chain.
        EXPECT_EQ(server.GetRefCount(), int(c.started.size())) << "the ended effect gave its reference back";
        for (const char* name : {"A", "B"})
        {
            // The std::string makes the search compare text; with two plain char pointers it would
            // compare addresses.
            const bool expected = std::find(c.started.begin(), c.started.end(), std::string(name)) != c.started.end();
            // The null check comes first, so an effect without an instance counts as not running.
            cEffect* effect = server.FindEffect(name);
            EXPECT_EQ(effect && effect->IsRunning(), expected) << c.chain << " / " << name;
        }
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m_Messages.lines.empty()) << c.chain << ": " << m_Messages.lines.front();
        // Fire has ended but is still marked running, and a start in that state does nothing.
        // Without this stop the second start would not walk the chain, and its empty message would
        // prove nothing.
        server.StopEffect("Fire");
        EXPECT_EQ(ThrownMessage([&] { server.StartEffect("Fire"); }), "") << c.chain << ": raised once";
    }
}

// An effect is chained from inside its own stop, before its running mark is cleared. A chain that
// names its own effect is therefore ignored, which keeps Loop from starting itself again for ever.
TEST_F(EffectServers, AnEffectStillMarkedRunningIsNotStartedAgainByItsOwnChainOrASecondStart)
{
    Load(ServerText("Gun", {{"Loop", "Loop", kHolder}}));
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Loop");
    server.StartEffect("Loop");
    EXPECT_EQ(Starts(), 1u) << "a running effect is left as it is";
    server.StopEffect("Loop");
    EXPECT_EQ(Starts(), 1u) << "its chain names itself: still marked running while it stops";
    EXPECT_FALSE(server.FindEffect("Loop")->IsRunning());
    server.StartEffect("Loop");
    EXPECT_EQ(Starts(), 2u) << "stopped in between, it starts again (the same instance)";
    server.StopEffect("Loop");
    // A second stop must change nothing. If it gave the reference back once more, the count below
    // would not be 0.
    server.StopEffect("Loop");
    EXPECT_EQ(server.GetRefCount(), 0);
}

// The chain of an effect runs once for each start: here when Flash ends by itself, inside
// StartEffect. The later StopEffect only clears the running mark.
TEST_F(EffectServers, StoppingAnEffectThatEndedByItselfStartsNoChainAgain)
{
    Load(ServerText("Gun", {{"Flash", "Echo", ""}, {"Echo", "", kHolder}}));
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Flash");
    // Echo is stopped first so that a wrongly repeated chain would show. A running Echo would
    // ignore the second start, and Starts would stay at 1 either way.
    server.StopEffect("Echo");
    EXPECT_TRUE(server.FindEffect("Flash")->IsRunning()) << "ended, still marked running";
    server.StopEffect("Flash");
    EXPECT_FALSE(server.FindEffect("Flash")->IsRunning());
    EXPECT_FALSE(server.FindEffect("Echo")->IsRunning()) << "not started again";
    EXPECT_EQ(Starts(), 1u);
    // Stopping a name the template does not have is accepted silently, whereas starting one
    // throws.
    server.StopEffect("Never");
}

// "Fir" is the beginning of "Fire", so this also shows that names are matched whole. The
// collection treats an unknown server name differently: it returns null and does not throw.
TEST_F(EffectServers, AnUnknownEffectThrowsItsMessageAndAddsNothing)
{
    Load(ServerText("Gun", {{"Fire", "", kHolder}}));
    cEffectServer& server = OwnServer("Gun");
    EXPECT_EQ(ThrownMessage([&] { server.StartEffect("Fir"); }), "Fir not found in EffectServer:Gun");
    EXPECT_EQ(server.FindEffect("Fir"), nullptr);
    EXPECT_EQ(server.GetRefCount(), 0);
    EXPECT_EQ(cEffectServerCollection::Instance().CreateServer("Nope"), nullptr);
    EXPECT_EQ(cEffectServerCollection::Instance().CreateLiveServer("Nope"), nullptr);
}

TEST_F(EffectServers, FindSubEffectLooksOneLevelIntoGroupsOnly)
{
    const std::string particle = "[: cParticleSubEffectTemplate]\n{\n}\n";
    // The same particle part is placed directly in the effect, inside one group and inside two, so
    // that depth is what decides whether the search finds it.
    Load(ServerText("Gun", {{"Direct", "", kHolder + particle},
                            {"Grouped", "", Group(kHolder + particle)},
                            {"Deep", "", Group(Group(particle))}}));
    cEffectServer& server = OwnServer("Gun");
    for (const char* name : {"Direct", "Grouped", "Deep"})
        server.StartEffect(name);
    const cClass* particleClass = cParticleSubEffect::GetStaticClass();
    EXPECT_NE(server.FindEffect("Direct")->FindSubEffect(particleClass), nullptr);
    EXPECT_NE(server.FindEffect("Grouped")->FindSubEffect(particleClass), nullptr);
    EXPECT_EQ(server.FindEffect("Deep")->FindSubEffect(particleClass), nullptr) << "two levels down";
    // The message part comes first in Direct, so a search for the base class must return part 0
    // and not the particle part behind it.
    EXPECT_EQ(server.FindEffect("Direct")->FindSubEffect(cSubEffect::GetStaticClass()),
              server.FindEffect("Direct")->GetSubEffect(0))
        << "a base class finds the first part of any kind";
    for (const char* name : {"Direct", "Grouped", "Deep"})
        server.StopEffect(name);
}

TEST_F(EffectServers, AStopThatEndsTheLastEffectDeletesItsLiveServerOnlyOnceTheWalkIsDone)
{
    // Two holders: the walk of Stop goes on after the first one let go.
    Load(ServerText("Gun", {{"Fire", "", kHolder + kHolder}}));
    cEffectServer* live = cEffectServerCollection::Instance().CreateLiveServer("Gun");
    live->StartEffect("Fire");
    // Each holding part keeps one reference to the effect. The first part's stop brings the count
    // to 1, the second's to 0, and that happens while the walk over the parts is still under way.
    EXPECT_EQ(live->FindEffect("Fire")->GetRefCount(), 2);
    live->StopEffect("Fire"); // ASan: nothing touched after the deletion
    EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount(), 0);
}

// The server takes over the object it is given. If it let go of the old value before storing the
// new one, setting the same pointer again would delete the object being stored.
TEST_F(EffectServers, PublishingTheVeryObjectAgainKeepsIt)
{
    Load(ServerText("Gun", {}));
    cEffectServer& server = OwnServer("Gun");
    cEffectTransform* first = Publish(server, "Pos", {1, 2, 3});
    server.SetParameter("Pos", first);
    EXPECT_EQ(server.GetParameter("Pos"), first);
    EXPECT_EQ(first->GetVec(), (tVec3<float>{1, 2, 3})) << "still alive";
    // From here on the name answers with the second object, so first is not read again.
    Publish(server, "Pos", {4, 5, 6});
    EXPECT_EQ(static_cast<cEffectTransform*>(server.GetParameter("Pos"))->GetVec(), (tVec3<float>{4, 5, 6}));
    EXPECT_EQ(cEffectTransform::Find(server, "Missing"), nullptr);
}

// Stopping one effect can start another, so a single pass over the running effects is not enough.
// Stopping Fire starts After, and Ping and Pong start each other each time one of them stops. The
// release has to end all of this and also remove the third server, which never ran anything and so
// has no ending effect to trigger its deletion.
TEST_F(EffectServers, ReleaseAllLiveEndsChainedEffectsAndEffectsThatKeepChainingIntoEachOther)
{
    Load(ServerText("Gun", {{"Fire", "After", kHolder}, {"After", "", kHolder}, {"Ping", "Pong", kHolder},
                            {"Pong", "Ping", kHolder}, {"Idle", "", kHolder}}));
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    servers.CreateLiveServer("Gun")->StartEffect("Fire");
    servers.CreateLiveServer("Gun")->StartEffect("Ping");
    servers.CreateLiveServer("Gun");
    EXPECT_EQ(servers.GetLiveServerCount(), 3);
    servers.ReleaseAllLive();
    EXPECT_EQ(servers.GetLiveServerCount(), 0) << "the chained effects were stopped too, the idle server ended";
    // Two starts are the test's own, Fire and Ping. After and Pong bring the total to at least 4.
    EXPECT_GT(Starts(), 3u) << "the chains did start while the servers ended";
}

TEST_F(EffectServers, TheEditorListsTheTemplatesAndTheEffectsOfOne)
{
    Load("");
    tArray<CString> none;
    cEffectServerCollection::Instance().GetTemplateNames(none);
    EXPECT_EQ(none.count, 0);
    Load(ServerText("Gun", {{"Fire", "", ""}, {"Hit", "", ""}}) + ServerText("Water", {{"Flow", "", ""}}));
    tArray<CString> effects;
    cEffectServerCollection::Instance().GetEffectNames("Gun", effects);
    ASSERT_EQ(effects.count, 2);
    EXPECT_EQ(Str(effects[0]) + "," + Str(effects[1]), "Fire,Hit") << "in the template's order";
    tArray<CString> names;
    cEffectServerCollection::Instance().GetTemplateNames(names);
    ASSERT_EQ(names.count, 2) << "in the collection's order";
    // Compared as sets, because the order of the templates is the collection's own and need not be
    // that of the file.
    EXPECT_EQ((std::set<std::string>{Str(names[0]), Str(names[1])}), (std::set<std::string>{"Gun", "Water"}));
}

TEST_F(EffectServers, LoadingTakesServerTemplatesOnlyAndAMissingFileEmptiesTheCollection)
{
    const std::string stray = "[Stray : cEffectTemplate]\n{\nName = \"Stray\"\n}\n";
    // The thrown text may hold more than this sentence, so it is searched and not compared whole.
    EXPECT_NE(ThrownMessage([&] { Load(ServerText("Gun", {{"Fire", "", ""}}) + stray); })
                  .find("Section Stray : cEffectTemplate is not a row of this table"),
              std::string::npos)
        << "a section of another class is the file's error";
    Load(ServerText("Gun", {{"Fire", "", ""}}));
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    EXPECT_EQ(servers.GetCount(), 1);
    EXPECT_NE(servers.FindServerTemplate("Gun"), nullptr);
    EXPECT_FALSE(servers.GetReadOnly());
    std::filesystem::remove(m_Tree.Root() / "Inf/Effects/EffectServer.inf");
    // Loaded directly, because the fixture's Load would write the file again. A missing file is no
    // error here: the load returns normally and the old templates are gone.
    servers.Load(cEffectServerCollection::kFileName);
    EXPECT_EQ(servers.GetCount(), 0);
    EXPECT_EQ(servers.CreateServer("Gun"), nullptr);
}

// A server goes on using the template it was made from. When a reload replaces a template that
// still has servers, the collection sets it aside as retired, and the last server's deletion
// removes it.
TEST_F(EffectServers, AReloadKeepsAnOldTemplateForAsLongAsItsServersLive)
{
    Load(ServerText("Gun", {{"Fire", "", kHolder}}));
    // Made without OwnServer, because the test deletes it itself and TearDown would delete it a
    // second time.
    cEffectServer* old = cEffectServerCollection::Instance().CreateServer("Gun");
    old->StartEffect("Fire");
    Load(ServerText("Gun", {{"Shoot", "", kHolder}}));
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    EXPECT_EQ(servers.GetRetiredCount(), 1);
    EXPECT_EQ(servers.FindServerTemplate("Gun")->FindTemplateOrNull("Fire"), nullptr);
    old->StopEffect("Fire");
    // The new template knows only Shoot, so this start can succeed only through the retired one.
    old->StartEffect("Fire");
    EXPECT_EQ(old->GetRefCount(), 1) << "the old server still runs its effects";
    old->StopEffect("Fire");
    delete old;
    EXPECT_EQ(servers.GetRetiredCount(), 0) << "gone with its last server";
    // The Shoot template has no servers at this point, so replacing it leaves nothing to retire.
    Load("");
    EXPECT_EQ(servers.GetRetiredCount(), 0) << "an unused template goes at once";
}

TEST_F(EffectServers, ASaveWritesWhatLoadsBackAndLeavesAnUnchangedFileAlone)
{
    Load(ServerText("Gun", {{"Fire", "Hit", "[: cSoundSubEffectTemplate]\n{\nSoundFileName = \"bang.wav\"\n}\n"},
                            {"Hit", "", kHolder}}));
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    servers.Save("Inf/Effects/Saved.inf");
    const std::string saved = m_Tree.Read("Inf/Effects/Saved.inf");
    servers.Load("Inf/Effects/Saved.inf");
    // The backup file is the sign of a write over an existing file. Any earlier one is removed, so
    // that one found after the second save could only come from that save. Removing a file that
    // does not exist is no error.
    std::filesystem::remove(m_Tree.Root() / "Inf/Effects/Saved.inf.back");
    servers.Save("Inf/Effects/Saved.inf");
    EXPECT_EQ(m_Tree.Read("Inf/Effects/Saved.inf"), saved);
    EXPECT_FALSE(std::filesystem::exists(m_Tree.Root() / "Inf/Effects/Saved.inf.back")) << "not written again";
    // Equal text alone would not show that the values were understood, so the chain and the
    // sound's file name are read back from the loaded templates.
    const cEffectTemplate* fire = servers.FindServerTemplate("Gun")->FindTemplate("Fire");
    EXPECT_EQ(Str(fire->GetChain()), "Hit");
    EXPECT_EQ(Str(static_cast<cSoundSubEffectTemplate*>(fire->GetSubEffect(0))->GetSoundFileName()), "bang.wav");
}

// The check runs during the load. It follows an effect's chain, and the chains named by the parts
// it meets, from an effect held by something visual or audible to one that changes the game. In
// the second row it goes from Shot through Echo's rocket to Boom. The last row chains to itself,
// so the walk must also come to an end on a loop.
TEST_F(EffectServers, AChainFromAVisualEffectIntoGameplayIsWarnedAbout)
{
    const std::string sound = "[: cSoundSubEffectTemplate]\n{\n}\n";
    const std::string crater = "[: cLandscapeDeformSubEffectTemplate]\n{\n}\n";
    const std::string rocket = "[: cRocketShotSubEffectTemplate]\n{\nChainEffectName = \"Boom\"\n}\n";
    struct cCase
    {
        std::vector<cEffectText> effects;
        int warnings;
    };
    const cCase cases[] = {
        {{{"Shot", "Boom", sound}, {"Boom", "", crater}}, 1},
        {{{"Shot", "Echo", sound}, {"Echo", "", rocket}, {"Boom", "", crater}}, 1},   // through a rocket's chain
        {{{"Shot", "", rocket + sound}, {"Boom", "", crater + sound}}, 0},           // its own rocket is game time
        {{{"Shot", "Boom", rocket}, {"Boom", "", crater}}, 0},                       // nothing visual holds it
        {{{"Shot", "Shot", sound}}, 0},
    };
    for (const cCase& c : cases)
    {
        // Cleared before the load, because that is when the warnings are logged.
        m_Messages.lines.clear();
        Load(ServerText("Gun", c.effects));
        EXPECT_EQ(int(m_Messages.lines.size()), c.warnings) << c.effects[0].chain;
        if (c.warnings)
        {
            EXPECT_NE(m_Messages.lines[0].find("'Shot'"), std::string::npos) << m_Messages.lines[0];
        }
    }
}

TEST_F(EffectServers, TheGameLoadsPreloadsAndSavesThemButLeavesAWriteProtectedFileAlone)
{
    const std::string text = ServerText("Gun", {{"Fire", "", "[: cSoundSubEffectTemplate]\n{\nSoundFileName = \"bang.wav\"\n}\n"}});
    // Only written here, because the load under test is the one made by the subsystems.
    m_Tree.Write("Inf/Effects/EffectServer.inf", text);
    cSubsystems subsystems;
    subsystems.LoadEffects(cEffectServerCollection::kFileName, true);
    // The sound section sets no position of its own, and the host records the preload as flat.
    EXPECT_EQ(m_Host.preloads, std::vector<std::string>{"bang.wav:flat"});
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    // The edit is made only in memory, so finding "Echo" in the file afterwards shows that the
    // save wrote it.
    servers.FindServerTemplate("Gun")->FindTemplate("Fire")->SetChain("Echo");
    subsystems.SaveEffects(cEffectServerCollection::kFileName);
    EXPECT_NE(m_Tree.Read("Inf/Effects/EffectServer.inf").find("Echo"), std::string::npos);

    const std::filesystem::path file = m_Tree.Root() / "Inf/Effects/EffectServer.inf";
    // The write protection has to be in place before the load, since GetReadOnly is checked right
    // after it.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    subsystems.LoadEffects(cEffectServerCollection::kFileName, false);
    EXPECT_TRUE(servers.GetReadOnly());
    EXPECT_EQ(m_Host.preloads.size(), 1u) << "no preloading asked";
    servers.FindServerTemplate("Gun")->FindTemplate("Fire")->SetChain("Other");
    subsystems.SaveEffects(cEffectServerCollection::kFileName);
    EXPECT_EQ(m_Tree.Read("Inf/Effects/EffectServer.inf").find("Other"), std::string::npos);
    // Gives the file its write permission back, so that the temporary tree is left as it was made.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

    servers.CreateLiveServer("Gun");
    subsystems.ClearLiveEffects();
    EXPECT_EQ(servers.GetLiveServerCount(), 0);
}

TEST(EffectClasses, ServersEffectsAndPartsAreMadeOnlyByTheirTemplates)
{
    // The delete matters only if an object is made after all: it is then freed, no message is
    // thrown, and the comparison fails.
    for (const char* name : {"cEffectServer", "cEffect", "cSubEffect", "cSubEffectTemplate", "cMessageSubEffect",
                             "cRocketShotSubEffect", "cBulletSubEffect", "cBlastDamageSubEffect"})
        EXPECT_EQ(ThrownMessage([&] { delete cClass::FindClass(name)->CreateObject(); }),
                  std::string(name) + " cannot be created indirectly.");
    for (const char* name : {"cEffectServerTemplate", "cEffectTemplate", "cMultiSubEffectTemplate",
                             "cParticleSubEffectTemplate", "cBallisticShotSubEffectTemplate", "cDirtMark"})
    {
        cObject* made = cClass::FindClass(name)->CreateObject();
        EXPECT_NE(made, nullptr) << name;
        // These objects are ended through Destruct and not with delete.
        made->Destruct();
    }
}
