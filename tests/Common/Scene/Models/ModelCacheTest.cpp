// The cache of prototypes and the model server: files are read once per
// name in any letter case, every caller gets a model of its own, removal
// reads the file again, a file is read from the data tree of the load, and
// the cache's changes are logged.
#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/LogSwitches.h"
#include "ModelFixture.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
cBmodFile OneDummy(const std::string& name)
{
    cBmodWriter writer;
    writer.BeginNode(bmod::kTagDummy, 0, name, cBmodTransform());
    writer.End();
    return writer.Finish();
}

std::string FirstNodeName(const cModel& model)
{
    return Str(model.GetChildNodes()[0]->GetDefinition()->GetName());
}

class ModelCache : public cModelFixture
{
protected:
    cModelServer& Server() { return *cModelServer::Instance(); }
};
} // namespace

TEST_F(ModelCache, ASecondLoadNeedsNoFile)
{
    const std::string path = WriteModel("once.bmod", OneDummy("first"));
    const tModelPtr first = Load(path);
    std::filesystem::remove(m_Tree.Root() / path);
    const tModelPtr second = Load(path);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetDefinition(), second->GetDefinition()) << "clones of one prototype";
    const tModelPtr third = Load("MODELS/ONCE.BMOD");
    EXPECT_EQ(third->GetDefinition(), first->GetDefinition()) << "names differing in case share the entry";
}

TEST_F(ModelCache, EveryCallerGetsAModelOfItsOwn)
{
    const std::string path = WriteModel("shared.bmod", OneDummy("node"));
    tModelPtr first(Server().GetModel(path.c_str()));
    const tModelPtr second(Server().GetModel(path.c_str()));
    ASSERT_NE(first.get(), second.get());
    first.reset();
    EXPECT_TRUE(IsCached(path));
    EXPECT_EQ(FirstNodeName(*second), "NODE");
    second->SetPosition({1, 2, 3});
    const tModelPtr third(Server().GetModel(path.c_str()));
    EXPECT_EQ(third->GetPosition(), (tVec3<float>{0, 0, 0}));
}

TEST_F(ModelCache, RemovingAModelReadsItsFileAgain)
{
    const std::string path = WriteModel("changing.bmod", OneDummy("old"));
    const tModelPtr before(Server().GetModel(path.c_str()));
    WriteModel("changing.bmod", OneDummy("new"));
    EXPECT_EQ(FirstNodeName(*tModelPtr(Server().GetModel(path.c_str()))), "OLD");
    Server().RemoveModel("models/Changing.bmod");
    EXPECT_FALSE(IsCached(path));
    EXPECT_EQ(FirstNodeName(*tModelPtr(Server().GetModel(path.c_str()))), "NEW");
    EXPECT_EQ(FirstNodeName(*before), "OLD") << "a model keeps the definition it was made from";
}

// A program moved to another data tree (each test's own) reads that tree's
// file, or fails on its absence, rather than take the first tree's
// prototype of the same name; a model made on the first tree keeps what it
// was made from.
TEST_F(ModelCache, ANameIsReadFromTheDataTreeOfTheLoad)
{
    const std::string path = WriteModel("moved.bmod", OneDummy("first"));
    const tModelPtr first = Load(path);
    {
        cTempTree other;
        const cDataRootGuard root(other.Root());
        EXPECT_NE(LoadError(path), "") << "the other tree has no such file";
        other.MakeFolder("models");
        OneDummy("second").Save(other.Root() / path);
        EXPECT_EQ(FirstNodeName(*Load(path)), "SECOND");
    }
    EXPECT_EQ(FirstNodeName(*first), "FIRST");
    EXPECT_EQ(FirstNodeName(*Load(path)), "FIRST") << "back on the first tree";
}

TEST_F(ModelCache, AFailedLoadCanSucceedOnceTheFileIsRepaired)
{
    cBmodFile broken = OneDummy("node");
    broken.Cut(broken.bytes.size() - 1);
    const std::string path = WriteModel("repaired.bmod", broken);
    EXPECT_NE(LoadError(path), "");
    WriteModel("repaired.bmod", OneDummy("node"));
    EXPECT_EQ(LoadError(path), "");
}

TEST_F(ModelCache, ChangesOfTheCacheAreLogged)
{
    WriteFile("inf/program.inf", "[Log]\r\n{\r\n\tProgLogRelease = 1\r\n}\r\n");
    InstallInfLogSwitches();
    const std::string path = WriteModel("logged.bmod", OneDummy("node"));
    cModel* prototype = nullptr;
    {
        const tModelPtr model = Load(path);
        cBMODLoader loader;
        prototype = loader.FindModel("MODELS/LOGGED.BMOD");
        loader.StoreModel("MODELS/LOGGED.BMOD", prototype);
        loader.StoreModel("OTHER", prototype);
        loader.RemoveByModel(prototype);
        loader.RemoveByModel(prototype);
    }
    tModelPtr(prototype).reset();
    CloseAllLogChannels();
    SetLogSwitchReader(nullptr);
    ReadLogChannelSwitches();
    EXPECT_EQ(m_Tree.Read("log/ProgLog.!"), "cBMODLoader: MODELS/LOGGED.BMOD Storing\n"
                                            "cBMODLoader: MODELS/LOGGED.BMOD Storing\n"
                                            "cBMODLoader: MODELS/LOGGED.BMOD DUPLICATE Storing\n"
                                            "cBMODLoader: OTHER Storing\n"
                                            "cBMODLoader: MODELS/LOGGED.BMOD Remove\n"
                                            "cBMODLoader: OTHER Remove By Model\n");
}

TEST_F(ModelCache, AModelLeftInTheCacheIsEndedByTheExitCleanUp)
{
    cBmodWriter writer;
    bmod_pieces::TexturedBox(writer, 0, "Box", "Box.tga", "box.mat");
    const std::string path = WriteModel("kept.bmod", writer.Finish());
    // The exit's clean-ups run after the static objects made since the
    // start-up are gone; ending the cached box still asks its meshes' kinds.
    EXPECT_EXIT(
        {
            Server().GetModel(path.c_str())->Destruct();
            std::exit(IsCached(path) ? 3 : 1);
        },
        testing::ExitedWithCode(3), "");
}
