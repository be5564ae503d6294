// The models of the bundled demo content, written with the BMOD writer:
// each function gives one model file's bytes. make_demo_models writes them
// into the data tree; tests compare what they load against the same bytes.
#pragma once

#include "BmodWriter/BmodWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo_models
{
// The material every part of these models is drawn with: their vertex
// colours, unlit.
inline constexpr const char* kVertexColourMaterial = "solidflat_vertexcolor.mat";

// The barrel: an intact part, a damaged part ("_dam") and a destroyed part
// ("_dest") at the same place, each a box of its own colour.
inline constexpr const char* kBarrelFile = "models/barrel.bmod";
inline constexpr uint32_t kBarrelIntactColour = 0xFF2E8B57;
inline constexpr uint32_t kBarrelDamagedColour = 0xFFE0A020;
inline constexpr uint32_t kBarrelDestroyedColour = 0xFFB01818;
inline constexpr float kBarrelHalfSize = 2.0f;
cBmodFile Barrel();

// A tree and a bush standing on the origin. Their vertices carry no blend
// weights: the plant loader ramps them from the foot (fixed) to the top
// (swaying). Plants are drawn by the blending shader, which takes their
// colour from their textures (bark and leaves, one colour each) through
// the plant material. That material multiplies the texture by the vertex
// colour, so the plants' vertices are white.
inline constexpr const char* kTreeFile = "models/tree.bmod";
inline constexpr const char* kBushFile = "models/bush.bmod";
inline constexpr const char* kBarkTexture = "bark.tga";
inline constexpr const char* kLeavesTexture = "leaves.tga";
inline constexpr const char* kPlantMaterial = "grass.mat";
inline constexpr uint32_t kTrunkColour = 0xFF6B4423;
inline constexpr uint32_t kCrownColour = 0xFF46732D;
inline constexpr uint32_t kPlantVertexColour = 0xFFFFFFFF;
inline constexpr float kTreeHeight = 14.0f;
cBmodFile Tree();
cBmodFile Bush();
// A square 32-bit TGA of side `side` in one colour (ARGB).
std::vector<uint8_t> SolidTga(uint32_t argb, int side);

// A wooden pole with the wire node "Wire" near its top.
inline constexpr const char* kPoleFile = "models/pole.bmod";
inline constexpr const char* kWireNode = "Wire";
inline constexpr float kPoleWireHeight = 9.5f;
cBmodFile Pole();

// A house with the wire node "Wire" on its roof and a door that swings
// open in the key-framed section "Open".
inline constexpr const char* kHouseFile = "models/house.bmod";
inline constexpr const char* kDoorSection = "Open";
cBmodFile House();

// A white marker (a staff with a pennant), drawn with the marker material:
// its vertex colour times the tint the waypoints and flags that show it set.
inline constexpr const char* kMarkerFile = "models/marker.bmod";
inline constexpr const char* kMarkerMaterial = "marker.mat";
inline constexpr float kPennantHeight = 3.4f;
cBmodFile Marker();
// The unit kinds, in vertex colours: boxes with the named nodes the game
// reads of them. Dust and track marks start at "DUST_00", "DUST_01" ...;
// a soldier's shadow runs from between its feet towards its head; a tank's
// turret strip from "turret" to "_MUZZLE"; soldiers get off at "_MOUNTPOS".
inline constexpr const char* kSoldierFile = "models/soldier.bmod";
inline constexpr const char* kTankFile = "models/tank.bmod";
// The tank's swaying body, the point it hangs from and its turning turret.
inline constexpr const char* kTankBodyNode = "BODY_";
inline constexpr const char* kTankSuspensionNode = "DUMMY01";
inline constexpr const char* kTankTurretNode = "turret";
// The turret's muzzle fire, shown for one frame a shot.
inline constexpr const char* kTankMuzzleFireNode = "muzzle_fire";
// The tracks, their link texture and the materials that scroll it through
// texture matrix 0 (left) and 1 (right); the links repeat once per
// kTankTrackLength, the prototype's TrackLength.
inline constexpr const char* kTankLeftTrackNode = "track_left";
inline constexpr const char* kTankRightTrackNode = "track_right";
inline constexpr const char* kTankTrackTexture = "tank_track.tga";
inline constexpr const char* kTankLeftTrackMaterial = "tanktrack_left.mat";
inline constexpr const char* kTankRightTrackMaterial = "tanktrack_right.mat";
inline constexpr float kTankTrackLength = 1.0f;
inline constexpr const char* kTruckFile = "models/truck.bmod";
// The truck's tailgate opens in the section "open", fully at its marker's time.
inline constexpr const char* kVehicleDoorSection = "open";
inline constexpr float kTruckDoorOpenTime = 1000.0f;
inline constexpr const char* kHelicopterFile = "models/helicopter.bmod";
inline constexpr const char* kCannonFile = "models/cannon.bmod";
inline constexpr const char* kMineFile = "models/mine.bmod";
inline constexpr float kSoldierHeadHeight = 1.7f;
cBmodFile Soldier();
cBmodFile Tank();
cBmodFile Truck();
cBmodFile Helicopter();
cBmodFile Cannon();
cBmodFile Mine();

// The default squad badge of the in-game panel: a shield with a star,
// turning about its upright axis once in four seconds in its looped
// animation "IDLE".
inline constexpr const char* kUnitPatchFile = "Gfx/Objects/Additional/unit_patch.bmod";
inline constexpr const char* kUnitPatchAnimation = "IDLE";
inline constexpr float kUnitPatchTurnTime = 16000.0f;
cBmodFile UnitPatch();

// A squad kind's badge, shown while a squad of that kind alone is selected:
// the patch's shield carrying the kind's emblem on its face, the picture of
// its icon (the texture SquadEmblemTexture beside the model, drawn with
// kEmblemMaterial), rocking kSquadBadgeSwing either way about its upright
// axis in its looped animation "IDLE", so that the emblem stays turned to
// the viewer. `kind` is the icons' stem ("rifleman").
inline constexpr const char* kEmblemMaterial = "emblem.mat";
inline constexpr int kEmblemSide = 64;
inline constexpr float kSquadBadgeSwing = 0.5f;
std::string SquadBadgeFile(const std::string& kind);     // "Gfx/Objects/Additional/rifleman_patch.bmod"
std::string SquadEmblemTexture(const std::string& kind); // "rifleman_emblem.tga"
cBmodFile SquadBadge(const std::string& kind);

// The track links: a light bar across a dark band, the bar along the first
// quarter of v (32-bit TGA, `side` square).
std::vector<uint8_t> TrackTga(int side);

// The shades' pictures: a soft dark blot, opaque in the middle and fading
// to nothing at the edge (32-bit TGA).
inline constexpr const char* kShadeTexture = "shade.tga";
std::vector<uint8_t> ShadeTga(int side);
} // namespace demo_models
