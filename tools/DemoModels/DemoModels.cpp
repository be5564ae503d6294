/*
 * Builds small demo models out of coloured blocks, along with a plain TGA picture and the file
 * names for squad badges. Each model function starts a writer with its materials already written,
 * adds numbered nodes through bmod_pieces and returns the finished file. Nodes written between a
 * dummy's BeginNode and its End become its children and move with its rotation track; the house
 * door and both badges rely on this. Materials and textures are referred to by the order in which
 * they were written, so that order matters.
 */
#include "DemoModels/DemoModels.h"

#include "BmodWriter/BmodPieces.h"

#include <cmath>

namespace demo_models
{
namespace
{
// The one material binds no texture. No chunk is left open on return, so callers add their nodes
// at the top level.
cBmodWriter VertexColourWriter(const char* materialFile = kVertexColourMaterial)
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    cBmodMaterial material;
    material.file = materialFile;
    writer.Material(material);
    return writer;
}

// A dummy node holding no geometry at `position`: the place wires hang from.
void WireNode(cBmodWriter& writer, int node, const tVec3<float>& position)
{
    cBmodTransform place;
    place.position = position;
    writer.BeginNode(bmod::kTagDummy, node, kWireNode, place);
    writer.End();
}

// The plant materials: bark (0) and leaves (1), each its texture alone.
cBmodWriter PlantWriter()
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    writer.Texture(kBarkTexture);
    writer.Texture(kLeavesTexture);
    // Both the texture and the material numbers follow from writing order: swapping the two
    // Texture calls above would put bark on the leaves.
    for (int32_t texture : {0, 1})
    {
        cBmodMaterial material;
        material.file = kPlantMaterial;
        cBmodBinding binding;
        binding.texture = texture;
        material.bindings.push_back(binding);
        writer.Material(material);
    }
    return writer;
}

// A unit quaternion holds half the angle: a quarter turn gives z and w of about 0.707 each, and no
// turn gives {0, 0, 0, 1}. A full turn gives w = -1, the same pose with the opposite sign.
Quaternion TurnAboutZ(float radians) { return {0, 0, std::sin(radians / 2), std::cos(radians / 2)}; }

constexpr uint32_t kShieldColour = 0xFF2A4A7A;

// The badge's dummy "Badge" moved by `motion` in its first animation
// section, with the shield under it, standing upright in the x-z plane with
// its face towards -y. The caller puts the sign on the face, then ends the
// dummy and names the animation.
void BeginShield(cBmodWriter& writer, const std::vector<cBmodRotationKey>& motion)
{
    writer.BeginNode(bmod::kTagDummy, 0, "Badge", cBmodTransform());
    writer.BeginAnimSection(0);
    writer.RotationTrack(motion);
    // Closes only the animation section. The dummy stays open, so the blocks below and whatever
    // the caller adds hang from it until the caller's own End.
    writer.End();
    bmod_pieces::ColouredBlock(writer, 1, "Shield", {-1.6f, -0.15f, -1.4f}, {1.6f, 0.15f, 2.0f}, kShieldColour);
    bmod_pieces::ColouredBlock(writer, 2, "Point", {-0.8f, -0.15f, -2.2f}, {0.8f, 0.15f, -1.4f}, kShieldColour);
}
} // namespace

cBmodFile Barrel()
{
    cBmodWriter writer = VertexColourWriter();
    bmod_pieces::ColouredBox(writer, 0, "Barrel", kBarrelHalfSize, kBarrelIntactColour);
    bmod_pieces::ColouredBox(writer, 1, "Barrel_dam", kBarrelHalfSize, kBarrelDamagedColour);
    bmod_pieces::ColouredBox(writer, 2, "Barrel_dest", kBarrelHalfSize, kBarrelDestroyedColour);
    return writer.Finish();
}

cBmodFile Tree()
{
    cBmodWriter writer = PlantWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Trunk", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 6}, kPlantVertexColour);
    // The crown starts at 5 and the trunk ends at 6, so they overlap and leave no gap.
    bmod_pieces::ColouredBlock(writer, 1, "Crown", {-3.5f, -3.5f, 5}, {3.5f, 3.5f, kTreeHeight}, kPlantVertexColour, {},
                               1);
    return writer.Finish();
}

cBmodFile Bush()
{
    cBmodWriter writer = PlantWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Bush", {-2, -2, 0}, {2, 2, 3}, kPlantVertexColour, {}, 1);
    return writer.Finish();
}

std::vector<uint8_t> SolidTga(uint32_t argb, int side)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2; // uncompressed true colour
    // Width and height are 16-bit values, low byte first: a side of 300 is stored as 44, 1. The
    // whole picture takes 18 + 4 * side * side bytes.
    bytes[12] = uint8_t(side);
    bytes[13] = uint8_t(side >> 8);
    bytes[14] = uint8_t(side);
    bytes[15] = uint8_t(side >> 8);
    bytes[16] = 32;
    // Without the top-left origin bit the rows count from the bottom, which makes no difference in
    // a single colour.
    bytes[17] = 8; // alpha bits
    for (int i = 0; i < side * side; ++i)
        for (int shift : {0, 8, 16, 24}) // blue, green, red, alpha
            bytes.push_back(uint8_t(argb >> shift));
    return bytes;
}

cBmodFile Pole()
{
    cBmodWriter writer = VertexColourWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Pole", {-0.3f, -0.3f, 0}, {0.3f, 0.3f, 10}, kTrunkColour);
    WireNode(writer, 1, {0, 0, kPoleWireHeight});
    return writer.Finish();
}

cBmodFile House()
{
    cBmodWriter writer = VertexColourWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Walls", {-6, -5, 0}, {6, 5, 7}, 0xFFD8C8A0);
    bmod_pieces::ColouredBlock(writer, 1, "Roof", {-6.5f, -5.5f, 7}, {6.5f, 5.5f, 9}, 0xFF8B2E1E);
    WireNode(writer, 2, {6, 0, 8});

    // The door turns a quarter about its hinge on the front wall in one second.
    cBmodTransform hinge;
    // The wall's face is at y = -5, so the hinge stands 0.05 in front of it and the door never
    // shares a plane with the wall.
    hinge.position = {-1.5f, -5.05f, 0};
    writer.BeginNode(bmod::kTagDummy, 3, "DoorHinge", hinge);
    writer.BeginAnimSection(0);
    writer.RotationTrack({{0, TurnAboutZ(0)}, {1000, TurnAboutZ(-1.5707964f)}});
    writer.End();
    // Coordinates are relative to the hinge. Starting at x = 0 puts the door's edge on the axis,
    // and with the hinge at -1.5 the closed door spans -1.5 to 1.5, the middle of the wall.
    bmod_pieces::ColouredBlock(writer, 4, "Door", {0, -0.2f, 0}, {3, 0, 5}, 0xFF4A3020);
    writer.End();
    // The corners follow the walls, not the roof, which overhangs them by half a unit.
    bmod_pieces::PathFootprint(writer, 5, {{-6, -5}, {6, -5}, {6, 5}, {-6, 5}});
    writer.Markers({{0, kDoorSection}});
    return writer.Finish();
}

cBmodFile Marker()
{
    cBmodWriter writer = VertexColourWriter(kMarkerMaterial);
    bmod_pieces::ColouredBlock(writer, 0, "Staff", {-0.1f, -0.1f, 0}, {0.1f, 0.1f, 4}, 0xFFFFFFFF);
    bmod_pieces::ColouredBlock(writer, 1, "Pennant", {0.1f, -0.6f, kPennantHeight - 0.6f}, {2, 0.6f, kPennantHeight + 0.6f},
                               0xFFFFFFFF);
    return writer.Finish();
}

cBmodFile UnitPatch()
{
    cBmodWriter writer = VertexColourWriter();
    std::vector<cBmodRotationKey> turn;
    constexpr int kQuarters = 4;
    // Five keys for four quarters, since the end needs its own. Two keys alone, at 0 and a full
    // turn, would describe the same pose twice and give nothing to turn through.
    for (int i = 0; i <= kQuarters; ++i)
        turn.push_back({kUnitPatchTurnTime * float(i) / kQuarters, TurnAboutZ(6.2831855f * float(i) / kQuarters)});
    BeginShield(writer, turn);
    // The shield's face is at y = -0.15, so the bar and the upright stand out 0.15 in front of it,
    // and as much behind.
    bmod_pieces::ColouredBlock(writer, 3, "Bar", {-1.2f, -0.3f, 0.0f}, {1.2f, 0.3f, 0.5f}, 0xFFE8C040);
    bmod_pieces::ColouredBlock(writer, 4, "Upright", {-0.25f, -0.3f, -1.0f}, {0.25f, 0.3f, 1.4f}, 0xFFE8C040);
    writer.End();
    writer.Markers({{kUnitPatchTurnTime, kUnitPatchAnimation}});
    return writer.Finish();
}

std::string SquadBadgeFile(const std::string& kind) { return "Gfx/Objects/Additional/" + kind + "_patch.bmod"; }

// The model stores this same name in its texture chunk, so the picture has to be saved under it.
std::string SquadEmblemTexture(const std::string& kind) { return kind + "_emblem.tga"; }

cBmodFile SquadBadge(const std::string& kind)
{
    // Material 0 the shield's vertex colours, material 1 the emblem's picture.
    cBmodWriter writer(bmod::kVersionVertexExtras);
    writer.Texture(SquadEmblemTexture(kind));
    cBmodMaterial shield;
    shield.file = kVertexColourMaterial;
    writer.Material(shield);
    cBmodMaterial emblem;
    emblem.file = kEmblemMaterial;
    // The default binding points at texture 0, the emblem, which is the only one written.
    emblem.bindings.push_back(cBmodBinding());
    writer.Material(emblem);

    // The badge swings from one side to the other in half the time and back in the rest. The last
    // key equals the first, so a repeat starts without a jump.
    const float half = kUnitPatchTurnTime / 2;
    BeginShield(writer, {{0, TurnAboutZ(-kSquadBadgeSwing)},
                         {half, TurnAboutZ(kSquadBadgeSwing)},
                         {kUnitPatchTurnTime, TurnAboutZ(-kSquadBadgeSwing)}});
    cBmodTransform onTheFace;
    // Puts the picture 0.15 in front of the shield's face; at the same depth the two would fight
    // for the same pixels.
    onTheFace.position = {0.0f, -0.3f, 0.35f};
    bmod_pieces::Picture(writer, 3, "Emblem", 1.15f, onTheFace, 1);
    writer.End();
    writer.Markers({{kUnitPatchTurnTime, kUnitPatchAnimation}});
    return writer.Finish();
}
} // namespace demo_models
