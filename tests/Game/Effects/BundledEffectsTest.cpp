// The bundled effect file: it loads without a warning, every model,
// texture, sound, particle definition and prototype it names is in the
// data tree, every template the weapons and the other issues' entities
// name is there, and a save writes it back unchanged.
#include "EffectTestSupport.h"

#include "Common/System/File.h"
#include "Common/System/Startup.h"
#include "Common/System/StringUtils.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/Effects/ClaymoreCreatorSubEffect.h"
#include "Game/Effects/DirtMark.h"
#include "Game/Effects/DirtMarkSubEffect.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTemplate.h"
#include "Game/Effects/MarkEffect.h"
#include "Game/Effects/MultiSubEffect.h"
#include "Game/Effects/ParticleSubEffect.h"
#include "Game/Effects/RocketShotSubEffect.h"
#include "Game/Effects/SoundSubEffect.h"
#include "Game/Entities/EntityHost.h"
#include "TestSupport/StdString.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace
{
// Every part of every effect of the collection, groups opened.
void ForEachPart(const std::function<void(const cSubEffectTemplate&)>& visit)
{
    const cEffectServerCollection& servers = cEffectServerCollection::Instance();
    // Held in a std::function so that the lambda can call itself by reference. A group is visited
    // first and its parts after it, however deep the groups are nested.
    std::function<void(const cSubEffectTemplate&)> walk = [&](const cSubEffectTemplate& part) {
        visit(part);
        if (const auto* group = ObjectCast<cMultiSubEffectTemplate>(&part))
            for (int i = 0; i < group->GetSubEffectCount(); ++i)
                walk(*group->GetSubEffect(i));
    };
    for (int i = 0; i < servers.GetCount(); ++i)
    {
        const auto* server = static_cast<const cEffectServerTemplate*>(servers.GetAt(i));
        for (int j = 0; j < server->GetTemplateCount(); ++j)
            for (int k = 0; k < server->GetTemplate(j)->GetSubEffectCount(); ++k)
                walk(*server->GetTemplate(j)->GetSubEffect(k));
    }
}

// Files the prototypes in the collection, as the game does, and notes their names.
class cPrototypeFiling : public cEntityHost
{
public:
    // SetEntityHost hands back the host it replaces, which the destructor reinstates. Such guards
    // therefore have to end in the reverse order of their making.
    explicit cPrototypeFiling(cPrototypeCollection& prototypes)
        : m_Prototypes(prototypes), m_Previous(SetEntityHost(this))
    {
    }
    ~cPrototypeFiling() override { SetEntityHost(m_Previous); }
    void AddPrototype(cEntity& prototype) override
    {
        // The name is noted apart from the collection, so a test can ask which prototypes were
        // filed during the load.
        names.insert(prototype.GetName().GetString());
        m_Prototypes.AddObject(&prototype);
    }
    bool RemovePrototype(cEntity& prototype) override
    {
        m_Prototypes.RemoveObjectIfPresent(&prototype);
        return true;
    }

    std::set<std::string> names;

private:
    cPrototypeCollection& m_Prototypes;
    cEntityHost* m_Previous;
};

class BundledEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before the load, so that whatever it registers is in place when the templates are
        // built.
        RunStartupRegistration();
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
    }

    // A member rather than a local of SetUp, so the data root holds for the load and for the whole
    // test body.
    const cDataRootGuard m_Data{VANTREL_DATA_DIR};
    cMessageRecorder m_Messages;
};
} // namespace

TEST_F(BundledEffects, EveryTemplateTheGameNamesIsThereAndTheChainsRaiseNoWarning)
{
    // Loaded again with the recorder listening.
    cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
    // The streamed message is evaluated only when the check fails, so lines[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(m_Messages.lines.empty()) << m_Messages.lines[0];
    // The least the file must offer: servers and effects beyond these are allowed and go unnoticed
    // here.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Rifle", {"Shot"}},      {"MachineGun", {"Shot"}}, {"RocketLauncher", {"Shot", "Hit"}},
        {"Mortar", {"Shot", "Hit"}}, {"Claymore", {"Place", "Explode"}}, {"Soldier", {"Hit", "Destroyed"}},
        {"Vehicle", {"Hit", "Destroyed"}}, {"Building", {"Hit", "Destroyed"}}, {"Water", {"Flow"}},
        {"Smoke", {"Smoke"}},     {"Signal", {"Flare"}},
    };
    for (const auto& [server, effects] : expected)
    {
        const cEffectServerTemplate* found = cEffectServerCollection::Instance().FindServerTemplate(server.c_str());
        // An ASSERT, because found is dereferenced just below.
        ASSERT_NE(found, nullptr) << server;
        for (const std::string& effect : effects)
            EXPECT_NE(found->FindTemplateOrNull(effect.c_str()), nullptr) << server << "." << effect;
    }
}

TEST_F(BundledEffects, EveryFileAndPrototypeItNamesIsInTheDataTree)
{
    cPrototypeCollection prototypes;
    // Must be in place before LoadFolder, which files its prototypes through the current host.
    // Declared after the collection, it also ends first, so the previous host is back before the
    // collection is destroyed.
    cPrototypeFiling filing(prototypes);
    prototypes.LoadFolder(cPrototypeCollection::kFolder);
    // Sets, so a file or prototype named by many parts is checked once and the sizes count
    // distinct names.
    std::set<std::string> media, particleNames, prototypeNames;
    ForEachPart([&](const cSubEffectTemplate& part) {
        // Separate tests and not an else chain: a part that casts to more than one of these types
        // is gathered under each.
        if (const auto* rocket = ObjectCast<cRocketShotSubEffectTemplate>(&part))
            media.insert(rocket->GetModelName().GetString());
        if (const auto* sound = ObjectCast<cSoundSubEffectTemplate>(&part))
            media.insert(sound->GetSoundFileName().GetString());
        if (const auto* particles = ObjectCast<cParticleSubEffectTemplate>(&part))
            particleNames.insert(particles->GetInfFile().GetString());
        if (const auto* decal = ObjectCast<cMarkSubEffectTemplate>(&part))
        {
            // Checked on the spot, as decal textures are not part of the media count below.
            EXPECT_TRUE(FileExists(decal->GetTextureName())) << Str(decal->GetTextureName());
        }
        if (const auto* mark = ObjectCast<cDirtMarkSubEffectTemplate>(&part))
            prototypeNames.insert(mark->GetDirtMarkPrototype().GetString());
        if (const auto* claymore = ObjectCast<cClaymoreCreatorSubEffectTemplate>(&part))
            prototypeNames.insert(claymore->GetPrototypeName().GetString());
    });
    // Rocket models and sound files together. The exact number also fails when the walk finds
    // nothing; change it whenever the effect file gains or loses a distinct file.
    EXPECT_EQ(media.size(), 7u);
    for (const std::string& file : media)
        EXPECT_TRUE(FileExists(file.c_str())) << file;
    for (const std::string& file : particleNames)
        EXPECT_TRUE(FileExists(file.c_str())) << file;
    EXPECT_EQ(prototypeNames, (std::set<std::string>{"Claymore", "Scorch"}));
    // Looks in the names noted by the filing host, so a prototype counts only if the folder really
    // delivered it.
    for (const std::string& name : prototypeNames)
        EXPECT_TRUE(filing.names.count(name)) << name;
    // The mark's texture is named by the prototype and not by the effect file, so the walk above
    // cannot have seen it.
    const auto* scorch = ObjectCast<cDirtMark>(prototypes.Find("Scorch"));
    ASSERT_NE(scorch, nullptr) << "a dirt-mark prototype";
    EXPECT_TRUE(FileExists(scorch->GetTexture())) << Str(scorch->GetTexture());
    EXPECT_TRUE(FileExists(cDirtMark::kMaterialFile));
}

TEST_F(BundledEffects, ASaveWritesTheFileBackAsItStands)
{
    const cTempTree tree;
    // Made beforehand, so that the save finds its folder in the empty tree.
    tree.MakeFolder("Inf/Effects");
    {
        // Turns the data root to the temporary tree for the save alone; the fixture's own root
        // returns at the end of the block, and the bundled file is never written to.
        const cDataRootGuard elsewhere(tree.Root());
        cEffectServerCollection::Instance().Save(cEffectServerCollection::kFileName);
    }
    // Opened as binary so that line endings are compared too, byte for byte.
    std::ifstream bundled(std::filesystem::path(VANTREL_DATA_DIR) / "inf/Effects/EffectServer.inf", std::ios::binary);
    const std::string bundledText((std::istreambuf_iterator<char>(bundled)), std::istreambuf_iterator<char>());
    EXPECT_EQ(tree.Read("Inf/Effects/EffectServer.inf"), bundledText) << "the editor's save leaves the file alone";
}
