// Pictures that are there but that the picture readers refuse, in a copy of
// the bundled tree read by the real game with its real GUI on a recording
// device: a background picture and the publisher's logo of the credits, the
// lobby's ready mark, the diary's picture, a frame of a cursor and a font's
// page (read as the game starts), and a ground tile, the ground's detail
// picture, a tree's bark, the first and the last info disc of the
// selection, a cloud's bump picture of a model that cannot be converted to
// its format and a unit's status icon (met as the demo level loads or
// plays). Played, what meets the picture
// raises the reader's error naming the file it read, and what the reader
// loaded before it is given back; in the editor form the designer is told
// once and the game goes on without the picture, however often it is met.
//
// Pictures that are not there, the units' shade and the rain's streak: the
// texture cache reports each once, in its own words, and the demo plays on
// without them; the diary's picture: the warning, and the briefing shows.
#include "BmodWriter/BmodWriter.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/Exception.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/TextureCache.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Locomotion/Staminator.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/UserInterface.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/ImageFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace
{
constexpr const char* kBrokenPicturesInTheEditor = "[Default]\n{\nEditorMode = 1\n}\n";
constexpr const char* kRefusedPicture = "not what the name says: ten bytes and more";

struct cBrokenPicture
{
    const char* what;
    const char* file; // under the data tree, as the texture cache finds it
    // Brings up what shows the picture, as the player reaches it; nothing
    // for a picture the game's start reads.
    std::function<void(cGame&)> show;
    // Makes the picture one its reader refuses; by default bytes that are
    // no picture at all.
    std::function<void(const cTempTree&)> damage = nullptr;
    // A picture the same reader loaded before, which the error gives back.
    const char* givenBack = nullptr;
};

template <class T>
T& PictureDialogOf(cGame& game)
{
    return *dynamic_cast<T*>(game.GetUserInterface()->FindDialog(T::kName));
}

void RollTheBrokenCredits(cGame& game) { PictureDialogOf<cCreditsScreen>(game).Start(cCreditsScreen::kCreditsFile); }

void HostALobbyForMarks(cGame& game) { PictureDialogOf<cMultiplayerOptions>(game).Open(true); }

constexpr const char* kBrokenPicturesLevel = "levels/demo.level";

void OpenTheDiary(cGame& game) { PictureDialogOf<cDiary>(game).Open(kBrokenPicturesLevel, "MainMenu"); }

void ReadAtTheGamesStart(cGame&) {}

void LoadTheDemo(cGame& game) { game.LoadOrSaveLevel(kBrokenPicturesLevel, cGame::kLoadMode); }

// The player's first rifleman grows tired in the demo level, played: the
// frames draw his status icon.
void TireARifleman(cGame& game)
{
    LoadTheDemo(game);
    game.StartGame();
    cWorld& world = *game.GetWorld();
    world.SetSquadPlayerControlEnabled(true);
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find("AlliedRiflemen1"));
    ASSERT_NE(squad, nullptr);
    auto* rifleman = ObjectCast<cUnit>(squad->GetMember(0));
    ASSERT_NE(rifleman, nullptr);
    rifleman->AddGadget(cStaminator::kTiredIcon, cStaminator::kTiredIconTime, 0);
    for (int frame = 0; frame < 3; ++frame)
        game.Update();
}

// The house's model made of clouds whose picture is a bump map by its name,
// which a 32-bit picture cannot be converted to.
constexpr const char* kBumpClouds = "models/sky_embm.tga";

void HouseOfBumpClouds(const cTempTree& tree)
{
    cBmodClouds clouds;
    clouds.material = "marker.mat";
    clouds.texture = kBumpClouds;
    clouds.sprites = {{{0, 0, 10}, 4, 0xFFFFFFFF, 0}};
    cBmodWriter writer;
    writer.Clouds(clouds);
    writer.Finish().Save(tree.Root() / "models/house.bmod");
    tree.Write(kBumpClouds, image_files::Tga(2, 2, 32, std::string(16, 'c')));
}

const cBrokenPicture kBrokenPictures[] = {
    {"a background picture of the credits", "Gfx/Interface/FrontEnd/credits_dusk.tga", RollTheBrokenCredits},
    {"the publisher's logo in the credits", "Gfx/Interface/FrontEnd/logo.tga", RollTheBrokenCredits},
    {"the lobby's ready mark", "Gfx/Interface/Multiplayer Options/ready.tga", HostALobbyForMarks},
    {"the diary's picture", "Gfx/Interface/FrontEnd/diary.tga", OpenTheDiary},
    {"a frame of a cursor", "Gfx/Cursors/Arrow000.tga", ReadAtTheGamesStart},
    {"a page of a font", "fonts/folio_0.tga", ReadAtTheGamesStart},
    {"a ground tile", "Gfx/Terrain/demo/demo_001_001.tga", LoadTheDemo},
    {"the ground's detail picture", "Gfx/Terrain/demo_detail.tga", LoadTheDemo},
    {"a tree's bark", "models/bark.tga", LoadTheDemo},
    {"an info disc of the selection", "Gfx/Interface/Ingame/infodisc/damage_flash.dds", LoadTheDemo},
    {"the last info disc of the selection", "Gfx/Interface/Ingame/infodisc/enemyvehicleselection.dds", LoadTheDemo,
     nullptr, "gfx/interface/ingame/infodisc/damage_flash.dds"},
    {"a cloud's bump picture", kBumpClouds, LoadTheDemo, HouseOfBumpClouds},
    {"a unit's status icon", "Gfx/Interface/Ingame/Gadgets/tired.tga", TireARifleman},
};

void PrintTo(const cBrokenPicture& picture, std::ostream* out) { *out << picture.what; }

// A case's words as a test's name: their letters and digits.
std::string PictureCaseName(const char* what)
{
    std::string name;
    for (const char* c = what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

std::string PictureNameLowered(std::string text)
{
    for (char& c : text)
        c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The real game with its real GUI and fonts on a recording device, on a copy
// of the bundled tree.
class cPicturesGame : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice(800, 600);
        ForgetWhatOutlivesTheGames();
    }
    void TearDown() override
    {
        ForgetWhatOutlivesTheGames();
        cRecordingGfx::TearDown();
    }

    // The mouse and the model cache outlive the games, holding their
    // pictures and buffers: an earlier game's would be taken for this copy's,
    // and this device's would outlive it.
    static void ForgetWhatOutlivesTheGames()
    {
        cMouse::DeleteInstance();
        cModelServer::Instance()->RemoveAllModels();
    }

    // The game with its real GUI and fonts on the test's device.
    cGame::cServices Services(const char* programInf = "")
    {
        cGame::cServices services = RecordingServices(trace, SettingsFrom(programInf));
        services.gui = std::make_unique<cPrismGui>();
        services.fontMaker = &MakeTextFont;
        return services;
    }

    static std::string Raised(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const cException& error)
        {
            return error.GetMessage().GetString();
        }
        return "";
    }

    const cDamagedTree data;
    cTrace trace;
};

class BrokenPicturesGame : public cPicturesGame, public testing::WithParamInterface<cBrokenPicture>
{
protected:
    void SetUp() override
    {
        if (GetParam().damage)
            GetParam().damage(data.tree);
        else
            data.tree.Write(GetParam().file, kRefusedPicture);
        cPicturesGame::SetUp();
    }

    static std::string Named() { return PictureNameLowered(GetParam().file); }
};
} // namespace

TEST_P(BrokenPicturesGame, PlayedTheScreenRaisesTheReadersErrorNamingTheFile)
{
    const std::string raised = Raised([&] {
        cGame game(Services());
        GetParam().show(game);
    });
    EXPECT_NE(PictureNameLowered(raised).find(Named()), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(data.boxes.empty()) << "the error is the caller's to show: " << data.boxes.front();
    if (GetParam().givenBack)
        EXPECT_EQ(TextureCache().Find(GetParam().givenBack), nullptr) << "nobody holds it once the game is gone";
}

TEST_P(BrokenPicturesGame, InTheEditorFormTheDesignerIsToldOnceAndTheScreenShowsWithoutIt)
{
    std::unique_ptr<cGame> game;
    ASSERT_EQ(Raised([&] { game = std::make_unique<cGame>(Services(kBrokenPicturesInTheEditor)); }), "");
    for (int again = 0; again < 2; ++again)
    {
        EXPECT_EQ(Raised([&] { GetParam().show(*game); }), "") << "time " << again;
    }
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(PictureNameLowered(data.boxes[0]).find(Named()), std::string::npos) << data.boxes[0];
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, BrokenPicturesGame, testing::ValuesIn(kBrokenPictures),
                         [](const testing::TestParamInfo<cBrokenPicture>& info) {
                             return PictureCaseName(info.param.what);
                         });

namespace
{
struct cMissingPicture
{
    const char* what;
    const char* file; // removed from the copy
    const char* stem; // as the texture cache reports it
};

const cMissingPicture kMissingPictures[] = {
    {"the units' shade", "models/shade.tga", "models/shade."},
    {"the rain's streak", "textures/nature/rain_streak.tga", "textures/nature/rain_streak."},
};

void PrintTo(const cMissingPicture& picture, std::ostream* out) { *out << picture.what; }

class MissingPicturesGame : public cPicturesGame, public testing::WithParamInterface<cMissingPicture>
{
protected:
    void SetUp() override
    {
        cPicturesGame::SetUp();
        ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / GetParam().file));
    }
};

// The demo played with the camera on the player's riflemen, whose frames
// draw their shades: the shades ask for their picture, the rain for its
// streak as the level loads.
void PlayTheDemoBesideARifleman(cGame& game)
{
    LoadTheDemo(game);
    game.StartGame();
    cWorld& world = *game.GetWorld();
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find("AlliedRiflemen1"));
    ASSERT_NE(squad, nullptr);
    ASSERT_GT(squad->GetMemberCount(), 0);
    auto* controller = dynamic_cast<cCameraController*>(world.GetCameraController());
    ASSERT_NE(controller, nullptr);
    controller->SetEnabled(false);
    cCamera& camera = *world.GetScene()->GetCamera();
    const tVec3<float> rifleman = squad->GetMember(0)->GetPos();
    camera.SetTarget(rifleman);
    camera.SetEye(rifleman + tVec3<float>{0.0f, -20.0f, 20.0f});
    camera.Invalidate();
    for (int frame = 0; frame < 5; ++frame)
        game.Update();
}
} // namespace

TEST_P(MissingPicturesGame, TheTextureCacheReportsItOnceAndTheDemoPlaysOnWithoutIt)
{
    cGame game(Services());
    EXPECT_EQ(Raised([&] { PlayTheDemoBesideARifleman(game); }), "");
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_NE(data.boxes[0].find(std::string("Texture not found: ") + GetParam().stem), std::string::npos)
        << data.boxes[0];
    EXPECT_EQ(game.GetState(), cGame::ePlay);
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, MissingPicturesGame, testing::ValuesIn(kMissingPictures),
                         [](const testing::TestParamInfo<cMissingPicture>& info) {
                             return PictureCaseName(info.param.what);
                         });

// The diary's picture not there: the warning says so, and the briefing
// shows its pages without it.
using MissingDiaryPictureGame = cPicturesGame;

TEST_F(MissingDiaryPictureGame, TheBriefingShowsItsPagesWithoutIt)
{
    ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / "Gfx/Interface/FrontEnd/diary.tga"));
    cGame game(Services());
    EXPECT_EQ(Raised([&] { OpenTheDiary(game); }), "");
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_NE(data.boxes[0].find("diary.tga left out: the data tree has no such picture"), std::string::npos)
        << data.boxes[0];
    EXPECT_TRUE(game.GetGui().IsScreenActive(cDiary::kName)) << "the briefing shows";
}
