/*
 * Checks how names written the Windows way become paths on a case-sensitive disk. The fixture
 * writes a small tree and points the one shared resolver at its data folder; the tests then put
 * names through Resolve and compare with the spelling on disk. Names the program makes itself may
 * leave the data tree, while names from outside are refused with cPathError when they would. The
 * current, log and save folders change what a name resolves to, and they live in the shared
 * resolver, so tests that move the save folder put the old one back.
 */
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

class PathResolverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The mixed case is deliberate: names in the tests often differ from it only in case, so a
        // resolver that echoes the given name fails.
        m_Tree.Write("data/Inf/Gamelogic/GlobalParameters.inf", "x");
        m_Tree.Write("data/textures/Wall.TGA", "x");
        m_Tree.Write("log/keep", "");
    }

    fs::path Data(const char* relative) const { return m_Tree.Root() / "data" / relative; }

    cTempTree m_Tree;
    // Declared after m_Tree, whose root it needs, and so destroyed before it. It is built before
    // SetUp writes the files under data.
    cDataRootGuard m_Root{m_Tree.Root() / "data"};
    cPathResolver& m_Resolver = cPathResolver::Instance();
};

TEST_F(PathResolverTest, MatchesComponentsCaseInsensitivelyWithEitherSeparator)
{
    const fs::path expected = Data("Inf/Gamelogic/GlobalParameters.inf");
    for (const char* name : {"Inf\\Gamelogic\\GlobalParameters.inf", "inf/gamelogic/globalparameters.inf",
                             "INF\\GAMELOGIC/GLOBALPARAMETERS.INF", "./inf//gamelogic/GlobalParameters.inf"})
        EXPECT_EQ(m_Resolver.Resolve(name), expected) << name;
    EXPECT_EQ(m_Resolver.Resolve("Textures\\wall.tga"), Data("textures/Wall.TGA"));
}

TEST_F(PathResolverTest, MissingComponentsKeepTheGivenCase)
{
    // Parts found on disk take the disk's spelling; from the first missing part on, the rest stays
    // as given.
    EXPECT_EQ(m_Resolver.Resolve("INF\\NewFolder\\Saved.Level"), Data("Inf/NewFolder/Saved.Level"));
    EXPECT_EQ(m_Resolver.Resolve("textures/missing/Wall.tga"), Data("textures/missing/Wall.tga"));
}

TEST_F(PathResolverTest, SeesFilesCreatedAfterTheFolderWasListed)
{
    // This first miss makes the resolver look for the name before Grass.TGA exists. The next call
    // has to find the file with no NotifyChanged, so a miss must not be answered from an old
    // listing.
    EXPECT_EQ(m_Resolver.Resolve("textures/grass.tga"), Data("textures/grass.tga"));
    m_Tree.Write("data/textures/Grass.TGA");
    EXPECT_EQ(m_Resolver.Resolve("textures/grass.tga"), Data("textures/Grass.TGA"));

    m_Tree.Write("data/textures/Sand.tga");
    m_Resolver.NotifyChanged(Data("textures/Sand.tga"));
    EXPECT_EQ(m_Resolver.Resolve("TEXTURES/SAND.TGA"), Data("textures/Sand.tga"));
}

TEST_F(PathResolverTest, RefusesEscapesFromOutsideNames)
{
    // The last one is refused here although the same name maps to the log folder when the program
    // gives it.
    const char* refused[] = {"../secret.txt", "inf/../../secret.txt", "/etc/passwd", "\\etc\\passwd",
                             "c:/windows/win.ini", "c:/projects/log/ErrorLog.!"};
    for (const char* name : refused)
    {
        try
        {
            m_Resolver.Resolve(name, ePathOrigin::eOutside);
            ADD_FAILURE() << name << " was not refused";
        }
        catch (const cPathError& error)
        {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    // A climb that stays inside is allowed: inf/.. is the top of the data tree.
    EXPECT_EQ(m_Resolver.Resolve("inf/../Textures/wall.tga", ePathOrigin::eOutside), Data("textures/Wall.TGA"));
}

TEST_F(PathResolverTest, CurrentFolderIsTheBaseOfRelativeNames)
{
    m_Resolver.SetCurrentFolder("Inf\\GameLogic");
    // Reported with the given case, forward slashes and a closing slash; the disk's Gamelogic
    // shows up only in resolved paths.
    EXPECT_EQ(m_Resolver.GetCurrentFolder(), "Inf/GameLogic/");
    EXPECT_EQ(m_Resolver.Resolve("globalparameters.inf"), Data("Inf/Gamelogic/GlobalParameters.inf"));
    // Two climbs from Inf/GameLogic reach the top of the data tree, the highest an outside name
    // may go; a third leaves it.
    EXPECT_EQ(m_Resolver.Resolve("..\\..\\textures\\WALL.tga", ePathOrigin::eOutside), Data("textures/Wall.TGA"));
    EXPECT_THROW(m_Resolver.Resolve("../../../x", ePathOrigin::eOutside), cPathError);
    EXPECT_THROW(m_Resolver.SetCurrentFolder("../outside"), cPathError);
    m_Resolver.SetCurrentFolder("");
    EXPECT_EQ(m_Resolver.Resolve("textures/wall.tga"), Data("textures/Wall.TGA"));
}

TEST_F(PathResolverTest, AFolderOutsideTheDataTreeTheProgramChoseIsTheBaseOfItsNames)
{
    m_Tree.Write("Mine/Levels/Hills.world", "x");
    m_Tree.Write("Mine/Shared.inf", "x");
    m_Resolver.SetCurrentFolder((m_Tree.Root() / "mine" / "levels").string().c_str());
    EXPECT_EQ(m_Resolver.GetCurrentFolder(), (m_Tree.Root() / "Mine/Levels/").generic_string().c_str());
    EXPECT_EQ(m_Resolver.Resolve("hills.WORLD", ePathOrigin::eOutside), m_Tree.Root() / "Mine/Levels/Hills.world");
    EXPECT_EQ(m_Resolver.Resolve("Save/x.dat", ePathOrigin::eOutside), m_Tree.Root() / "Mine/Levels/Save/x.dat")
        << "the player's save folder is the data tree's alone";
    EXPECT_THROW(m_Resolver.Resolve("../shared.inf", ePathOrigin::eOutside), cPathError)
        << "names read from a file there stay below its folder";
    EXPECT_EQ(m_Resolver.Resolve("../shared.inf"), m_Tree.Root() / "Mine/Shared.inf");
    // A folder that does not exist yet is accepted as the base.
    m_Resolver.SetCurrentFolder((m_Tree.Root() / "Mine/Levels/").string().c_str() + CString("sub"));
    EXPECT_EQ(m_Resolver.Resolve("a.inf"), m_Tree.Root() / "Mine/Levels/sub/a.inf");
    EXPECT_THROW(m_Resolver.SetCurrentFolder("d:/levels"), cPathError);
    m_Resolver.SetDataRoot(m_Tree.Root() / "data");
    EXPECT_EQ(m_Resolver.GetCurrentFolder(), "") << "a data root set again starts at its top";
    EXPECT_EQ(m_Resolver.Resolve("textures/wall.tga"), Data("textures/Wall.TGA"));
    // An empty name leads back to the data tree from an outside folder too.
    m_Resolver.SetCurrentFolder((m_Tree.Root() / "Mine").string().c_str());
    m_Resolver.SetCurrentFolder("");
    EXPECT_EQ(m_Resolver.Resolve("textures/wall.tga"), Data("textures/Wall.TGA"));
}

TEST_F(PathResolverTest, WindowsLogFolderMapsToTheLogFolder)
{
    EXPECT_EQ(m_Resolver.GetLogFolder(), getenv("VANTREL_LOG_DIR") ? fs::path(getenv("VANTREL_LOG_DIR"))
                                                                    : m_Tree.Root() / "log");
    // Set outright, so the checks below do not depend on VANTREL_LOG_DIR.
    m_Resolver.SetLogFolder(m_Tree.Root() / "log");
    EXPECT_EQ(m_Resolver.Resolve("c:/projects/log/ErrorLog.!"), m_Tree.Root() / "log/ErrorLog.!");
    EXPECT_EQ(m_Resolver.Resolve("C:\\Projects\\Log\\KEEP"), m_Tree.Root() / "log/keep");
    // A drive path outside the log folder throws even for the program's own names, which may
    // otherwise leave the data tree.
    EXPECT_THROW(m_Resolver.Resolve("d:/games/x.inf"), cPathError);
}

TEST_F(PathResolverTest, ProgramNamesMayLeaveTheDataTree)
{
    EXPECT_EQ(m_Resolver.Resolve((m_Tree.Root() / "LOG/Keep").string().c_str()), m_Tree.Root() / "log/keep");
    // Without an origin a name counts as the program's own; a climb like this from outside is
    // refused.
    EXPECT_EQ(m_Resolver.Resolve("../log/keep"), m_Tree.Root() / "log/keep");
}

TEST_F(PathResolverTest, TheDataTreesSaveFolderIsThePlayersOwn)
{
    const fs::path saves = m_Tree.Root() / "player" / "Save";
    // The resolver outlives the test, so the folder found here is put back at the end.
    const fs::path previous = m_Resolver.GetSaveFolder();
    m_Resolver.SetSaveFolder(saves);
    // The mapping looks at the first part left once . and .. are worked out, in any case:
    // inf/../Save/x.dat becomes Save/x.dat and maps, while Saves and inf/Save are other folders.
    const struct
    {
        const char* name;
        ePathOrigin origin;
        fs::path expected;
    } cases[] = {
        {"Save\\5f3a21c0.dat", ePathOrigin::eOutside, saves / "5f3a21c0.dat"},
        {"SAVE/restart", ePathOrigin::eProgram, saves / "restart"},
        {"./save", ePathOrigin::eProgram, saves},
        {"inf/../Save/x.dat", ePathOrigin::eOutside, saves / "x.dat"},
        {"Saves/x.dat", ePathOrigin::eProgram, Data("Saves/x.dat")},
        {"inf/Save/x.dat", ePathOrigin::eProgram, Data("Inf/Save/x.dat")},
        {"../data/Save/x.dat", ePathOrigin::eProgram, Data("Save/x.dat")}, // reached by climbing: no mapping
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Resolver.Resolve(c.name, c.origin), c.expected) << c.name;
    m_Resolver.SetCurrentFolder("Save");
    EXPECT_EQ(m_Resolver.Resolve("x.dat"), saves / "x.dat") << "relative to the current folder as well";
    m_Resolver.SetCurrentFolder("");

    m_Resolver.PrepareSaveFolderFor(Data("Inf/x.dat"));
    EXPECT_FALSE(fs::exists(saves)) << "only a file in the save folder makes it";
    // Makes the missing player folder above it as well.
    m_Resolver.PrepareSaveFolderFor(saves / "x.dat");
    EXPECT_TRUE(fs::is_directory(saves));
    m_Resolver.SetSaveFolder(previous);
}

TEST_F(PathResolverTest, MultiplayerSettingsAreThePlayersOwnCopy)
{
    const fs::path saves = m_Tree.Root() / "player" / "Save";
    const fs::path previous = m_Resolver.GetSaveFolder();
    m_Resolver.SetSaveFolder(saves);
    EXPECT_EQ(m_Resolver.Resolve("Inf\\mplayer.inf"), saves / "mplayer.inf")
        << "with no bundled copy the player's file is still the one written";
    // Resolving creates nothing while there is no bundled file to copy.
    EXPECT_FALSE(fs::exists(saves / "mplayer.inf"));

    m_Tree.Write("data/Inf/mplayer.inf", "PLAYERNAME = \"Player\"\n");
    // Resolve itself makes the copy, and the folders for it.
    EXPECT_EQ(m_Resolver.Resolve("INF/MPLAYER.INF"), saves / "mplayer.inf");
    EXPECT_EQ(m_Tree.Read("player/Save/mplayer.inf"), "PLAYERNAME = \"Player\"\n") << "seeded from the data tree";

    m_Tree.Write("player/Save/mplayer.inf", "PLAYERNAME = \"Anna\"\n");
    EXPECT_EQ(m_Resolver.Resolve("inf/mplayer.inf"), saves / "mplayer.inf");
    EXPECT_EQ(m_Tree.Read("player/Save/mplayer.inf"), "PLAYERNAME = \"Anna\"\n") << "an own copy is never reseeded";
    EXPECT_EQ(m_Tree.Read("data/Inf/mplayer.inf"), "PLAYERNAME = \"Player\"\n");
    EXPECT_EQ(m_Resolver.Resolve("../data/Inf/mplayer.inf"), Data("Inf/mplayer.inf")) << "reached by climbing: no mapping";

    // A path below a plain file cannot become a folder, so the copy has nowhere to go.
    m_Resolver.SetSaveFolder(m_Tree.Root() / "data" / "Inf" / "mplayer.inf" / "below-a-file");
    EXPECT_EQ(m_Resolver.Resolve("inf/mplayer.inf"), Data("Inf/mplayer.inf")) << "no writable save folder: the bundled copy";
    m_Resolver.SetSaveFolder(previous);
}

TEST(PathResolverDefaults, TheSaveFolderComesFromTheEnvironment)
{
    const char* keep[] = {"VANTREL_SAVE_DIR", "XDG_DATA_HOME", "HOME"};
    // had tells an unset variable from an empty one, so each is put back as it was.
    std::string kept[3];
    bool had[3];
    for (int i = 0; i < 3; ++i)
    {
        const char* value = getenv(keep[i]);
        had[i] = value != nullptr;
        kept[i] = value ? value : "";
    }
    // Set from weakest to strongest: each later variable wins over the ones before, which stay
    // set. VANTREL_SAVE_DIR is the save folder itself; the other two are a base to which the rest
    // of the path is added.
    setenv("HOME", "/home/player", 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("VANTREL_SAVE_DIR");
    EXPECT_EQ(cPathResolver::DefaultSaveFolder(), fs::path("/home/player/.local/share/Harrowmeade/Vantrel/Save"));
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(cPathResolver::DefaultSaveFolder(), fs::path("/data/home/Harrowmeade/Vantrel/Save"));
    setenv("VANTREL_SAVE_DIR", "/srv/saves", 1);
    EXPECT_EQ(cPathResolver::DefaultSaveFolder(), fs::path("/srv/saves"));
    for (int i = 0; i < 3; ++i)
    {
        if (had[i])
            setenv(keep[i], kept[i].c_str(), 1);
        else
            unsetenv(keep[i]);
    }
}
