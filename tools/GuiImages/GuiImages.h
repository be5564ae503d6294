// The GUI's bundled images: border tiles, a background tile, panels and a
// badge, drawn procedurally with integer arithmetic only, so every machine
// writes the same bytes and the committed files can be checked against a
// fresh generation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct cGuiImageFile
{
    std::string name; // file name under the image folder
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes; // a whole 32-bit uncompressed TGA
};

// Every image of the GUI's data (textures/gui).
std::vector<cGuiImageFile> MakeGuiImages();

// The in-game screen's images (gfx/interface/ingame): the radio message
// panel's back, the order ping (marker.tga) and the selector's discs,
// corners and marks (infodisc/: 32-bit uncompressed DDS and three TGAs),
// the squad panel's and the command panel's, and the map's beacon mark
// (waypoint.tga) and explored-area circle (mapcircle.tga).
std::vector<cGuiImageFile> MakeInGameImages();

// The command panel's buttons, one grid cell of 40 x 34 each: the plain
// plates "command.tga", "command_lit.tga" (under the pointer) and
// "command_down.tga" (pressed), and for each command of the panel its
// picture on each plate, "commands/<command>.tga", "..._lit.tga" and
// "..._down.tga", the command type's name in lower case ("commands/move.tga").
std::vector<cGuiImageFile> MakeCommandImages();

// A pixel of a bevelled plate (buttons, tabs): a bevel one pixel wide round
// a blue face of that level, lit from the top left, turned round when pressed.
std::uint32_t BevelledPixel(int x, int y, int width, int height, int face, bool pressed);

// The squad icons (squadicons/): one per squad kind ("rifleman", "sniper",
// "machinegun", "tank", "truck", "helicopter", "cannon"), each also as
// "<kind>_enemy.tga" on the enemy's plate.
std::vector<cGuiImageFile> MakeSquadIcons();

// The emblems of the squads' badges: each squad kind's own icon drawn
// `side` pixels square, named by the kind alone ("rifleman", ... as above).
std::vector<cGuiImageFile> MakeSquadEmblems(int side);

// A whole 32-bit uncompressed (A8R8G8B8) DDS of one level, pixel (x, y) as for MakeTga32.
std::vector<std::uint8_t> MakeDds32(int width, int height, const std::function<std::uint32_t(int x, int y)>& shade);

// The multiplayer lobby's images (gfx/interface/multiplayer options): the
// ready and not-ready marks and the two sides' flags.
std::vector<cGuiImageFile> MakeLobbyImages();

// The loading screen's pictures (gfx/interface/loading), 800 x 600 each.
std::vector<cGuiImageFile> MakeLoadingImages();

// The front end's pictures (gfx/interface/frontend): the mission's success
// and failure backdrops, the credits' two backdrops and logo, the diary page.
std::vector<cGuiImageFile> MakeFrontEndImages();

// The open popup menu's four corner pieces (gfx/prism/popup): "szelbal.tga"
// top left, "szeljobb.tga" top right, "szelalsojobb.tga" bottom right and
// "szelalsobal.tga" bottom left, each 39 x 24.
std::vector<cGuiImageFile> MakePopupImages();

// A whole 32-bit uncompressed TGA whose pixel (x, y), top row first, is
// shade(x, y) as 0xAARRGGBB.
// An image file of that name whose pixels `shade` gives (as for MakeTga32).
cGuiImageFile DrawGuiImage(const char* name, int width, int height,
                           const std::function<std::uint32_t(int x, int y)>& shade);

std::vector<std::uint8_t> MakeTga32(int width, int height, const std::function<std::uint32_t(int x, int y)>& shade);
