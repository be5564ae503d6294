// The unit kinds' demo models and the shades' picture.
#include "DemoModels/DemoModels.h"

#include "BmodWriter/BmodPieces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace demo_models
{
namespace
{
constexpr uint32_t kOlive = 0xFF556B2F;
constexpr uint32_t kDarkOlive = 0xFF3B4A22;
constexpr uint32_t kSteel = 0xFF50555A;
constexpr uint32_t kSkin = 0xFFD2A07A;
constexpr uint32_t kMineColour = 0xFF404030;
constexpr uint32_t kBurnt = 0xFF2A2622;
constexpr uint32_t kMuzzleFireColour = 0xFFFFD040;
constexpr uint32_t kTrackColour = 0xFFFFFFFF; // the texture's own colours
constexpr uint8_t kTankLeftTrackMaterialIndex = 1;
constexpr uint8_t kTankRightTrackMaterialIndex = 2;
constexpr float kTankDoorOpenTime = 600.0f;
constexpr float kTankBodyLift = 0.8f; // the body's node above the suspension point
constexpr uint32_t kTyreColour = 0xFF202020;
// The truck's wheels: their radius (the prototype's WheelRadius), the front
// axle and the wheels' distance from the middle.
constexpr float kTruckWheelRadius = 0.5f;
constexpr float kTruckFrontAxle = 2.3f;
constexpr float kTruckTrack = 1.15f;
// The soldier's spine above his feet.
constexpr float kSoldierSpineHeight = 0.9f;
constexpr const char* kSoldierSpineNode = "Bip01 Spine1";
constexpr const char* kSoldierMuzzleFlashNode = "muzzle_fire_object";
// The helicopter's rotor turns half round (the blade looks the same) in its
// looped section, marker 0; the rotor clock runs RotorSpeed a tick.
constexpr float kRotorHalfTurnTime = 120.0f;
// The cannon's sections: standing still, and the barrel's recoil on a shot.
constexpr float kCannonIdleTime = 100.0f;
constexpr float kCannonFireTime = 450.0f;
constexpr float kCannonKick = 0.15f; // radians, the muzzle up

// The turn of the key (the quaternion's rule turns by minus its angle): a
// negative angle tips +z over towards -y.
Quaternion TurnAboutX(float radians) { return {std::sin(radians / 2), 0, 0, std::cos(radians / 2)}; }
Quaternion TurnAboutY(float radians) { return {0, std::sin(radians / 2), 0, std::cos(radians / 2)}; }
Quaternion SpinAboutZ(float radians) { return {0, 0, std::sin(radians / 2), std::cos(radians / 2)}; }

cBmodWriter UnitWriter()
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    cBmodMaterial material;
    material.file = kVertexColourMaterial;
    writer.Material(material);
    return writer;
}

// A node without geometry at the point.
void PointNode(cBmodWriter& writer, int node, const std::string& name, const tVec3<float>& position)
{
    cBmodTransform place;
    place.position = position;
    writer.BeginNode(bmod::kTagDummy, node, name, place);
    writer.End();
}

// "_MOUNTPOS" at the point, its x axis turned onto the ground direction
// `inward` (a unit vector). A quaternion turns points clockwise by its angle
// about its axis, so the turn about z is by minus the direction's angle.
void ExitNode(cBmodWriter& writer, int node, const tVec3<float>& position, const tVec2& inward)
{
    const float angle = std::atan2(inward.y, inward.x);
    cBmodTransform place;
    place.position = position;
    place.rotation = {0, 0, -std::sin(angle / 2), std::cos(angle / 2)};
    writer.BeginNode(bmod::kTagDummy, node, "_MOUNTPOS", place);
    writer.End();
}

// "DUST_00" ... at the points, numbered from node `first` on.
int DustNodes(cBmodWriter& writer, int first, std::initializer_list<tVec3<float>> points)
{
    int number = 0;
    for (const tVec3<float>& point : points)
    {
        const std::string name = std::string("DUST_0") + char('0' + number++);
        PointNode(writer, first++, name, point);
    }
    return first;
}
// A track: the block in the file's material `material`, its texture running
// once per kTankTrackLength along y (the tank's length) on every face. The tank mover scrolls v
// by the distance the track travelled over that length, so the links keep
// their place on the ground while the tank drives.
void TrackNode(cBmodWriter& writer, int node, const char* name, const tVec3<float>& minimum,
               const tVec3<float>& maximum, uint8_t material)
{
    tBmodBytes vertices = bmod_pieces::BlockVertices(minimum, maximum, kTrackColour);
    // Position, normal, colour, u, v: 36 bytes a vertex, v last.
    constexpr size_t kStride = 36, kYOffset = 4, kVOffset = 32;
    for (size_t at = 0; at + kStride <= vertices.size(); at += kStride)
    {
        float y = 0;
        std::memcpy(&y, &vertices[at + kYOffset], sizeof y);
        const float v = y / kTankTrackLength;
        std::memcpy(&vertices[at + kVOffset], &v, sizeof v);
    }
    const std::vector<uint16_t> indices = bmod_pieces::BoxIndices();
    writer.BeginNode(bmod::kTagStaticObject, node, name, cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(bmod_pieces::kColouredFormat, 24, vertices);
    writer.Indices(indices);
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    cBmodSection section;
    section.material = material;
    section.vertexEnd = 24;
    section.indexCount = int32_t(indices.size());
    writer.Section(section);
    writer.End();
    writer.End();
    writer.End();
    writer.End();
}

// The wheel node `name` at `place`, turning about its x axis, with a wheel
// at each x offset of `sides`: two crossed tyre blocks of the truck's wheel
// radius. Returns the next free node number.
int WheelNode(cBmodWriter& writer, int node, const std::string& name, const tVec3<float>& place,
              std::initializer_list<float> sides)
{
    cBmodTransform at;
    at.position = place;
    writer.BeginNode(bmod::kTagDummy, node++, name, at);
    constexpr float kHalfWidth = 0.15f, r = kTruckWheelRadius * 0.9f;
    int tyre = 0;
    for (const float side : sides)
        for (const float turn : {0.0f, 0.7853982f})
        {
            cBmodTransform block;
            block.position = {side, 0, 0};
            block.rotation = TurnAboutX(turn);
            bmod_pieces::ColouredBlock(writer, node++, name + " Tyre" + std::to_string(tyre++), {-kHalfWidth, -r, -r},
                                       {kHalfWidth, r, r}, kTyreColour, block);
        }
    writer.End();
    return node;
}

// One section per movement of the soldiers' movement list, named as the
// list names them and ending at its length on the movement clock (2,000 a
// second at the soldiers' walking speed). Each is longer than its movement's
// trigger frame, so aiming, shots, throws and mounting reach their triggers;
// the body is a rigid block, so the sections carry no keys.
std::vector<cBmodMarker> SoldierMovementSections()
{
    return {{2000, "idle0"},      {2000, "idlemed2"},    {400, "stopup"},       {400, "stopdown"},
            {600, "crawldown"},   {600, "crawlup"},      {1000, "walk"},        {700, "run"},
            {700, "assault"},     {1200, "crawl"},       {500, "turnup"},       {500, "turndown"},
            {400, "aimup"},       {400, "aimdown"},      {1500, "reloadstand"}, {1500, "reloadcrawl"},
            {300, "shootstand"},  {300, "shootcrawl"},   {900, "throw"},        {1000, "place"},
            {800, "standinjure"}, {800, "crawlinjure"},  {600, "blast1loop"},   {800, "blast1up"},
            {1200, "blast1death"}, {600, "blast2loop"},  {800, "blast2up"},     {1200, "blast2death"},
            {1200, "blastdeath"}, {1200, "death"},       {400, "mount"},        {400, "mountapc"},
            {400, "unmount"},     {400, "unmountapc"},   {2000, "disarm"},      {1000, "healloop"}};
}
} // namespace

cBmodFile Soldier()
{
    cBmodWriter writer = UnitWriter();
    // The body comes first: the game takes a unit's eye height from its
    // model's first part.
    bmod_pieces::ColouredBlock(writer, 0, "Body", {-0.25f, -0.2f, 0}, {0.25f, 0.2f, 1.45f}, kOlive);
    // The head and the rifle turn on the spine for aiming: the spine's x
    // axis is upright, as a biped's is, and the soldier faces his model's
    // -y, the way his mover turns him. The muzzle flash at the rifle's end
    // shows for one frame a shot.
    cBmodTransform spine;
    spine.position = {0, 0, kSoldierSpineHeight};
    spine.rotation = TurnAboutY(1.5707964f);
    writer.BeginNode(bmod::kTagDummy, 1, kSoldierSpineNode, spine);
    const float neck = 1.45f - kSoldierSpineHeight;
    bmod_pieces::ColouredBlock(writer, 2, "Head", {neck, -0.15f, -0.15f}, {neck + 0.35f, 0.15f, 0.15f}, kSkin);
    bmod_pieces::ColouredBlock(writer, 3, "Rifle", {0.3f, -0.9f, -0.3f}, {0.4f, -0.1f, -0.2f}, kSteel);
    bmod_pieces::ColouredBlock(writer, 4, kSoldierMuzzleFlashNode, {0.25f, -1.15f, -0.35f}, {0.45f, -0.9f, -0.15f},
                               kMuzzleFireColour);
    writer.End();
    PointNode(writer, 5, "Bip01 L Foot", {0, -0.15f, 0.05f});
    PointNode(writer, 6, "Bip01 R Foot", {0, 0.15f, 0.05f});
    PointNode(writer, 7, "Bip01 Head", {0, 0, kSoldierHeadHeight});
    DustNodes(writer, 8, {{0, 0, 0}});
    writer.Markers(SoldierMovementSections());
    return writer.Finish();
}

// The tank faces its model's +y, as the truck does: its mover turns a unit
// so that +y is its heading, and its turret controller turns the turret
// from straight ahead along +y. The left track lies on -x.
cBmodFile Tank()
{
    cBmodWriter writer = UnitWriter();
    writer.Texture(kTankTrackTexture);
    for (const char* file : {kTankLeftTrackMaterial, kTankRightTrackMaterial})
    {
        cBmodMaterial material;
        material.file = file;
        material.bindings.push_back(cBmodBinding());
        writer.Material(material);
    }
    // The body sways on its springs above "DUMMY01" (the body dynamics turns
    // it upright when its node lies above that point) and carries the hull,
    // the tracks, the rear hatch and the turret; the turret turns about its
    // pivot with the barrel, the muzzle and the muzzle fire. The model's
    // first part is the intact tank the damage levels show.
    cBmodTransform lifted;
    lifted.position = {0, 0, kTankBodyLift};
    writer.BeginNode(bmod::kTagDummy, 0, kTankBodyNode, lifted);
    bmod_pieces::ColouredBlock(writer, 1, "Hull", {-1.0f, -3.2f, -0.3f}, {1.0f, 3.2f, 0.8f}, kOlive);
    TrackNode(writer, 2, kTankLeftTrackNode, {-1.7f, -3.2f, -0.8f}, {-1.0f, 3.2f, 0.2f}, kTankLeftTrackMaterialIndex);
    TrackNode(writer, 3, kTankRightTrackNode, {1.0f, -3.2f, -0.8f}, {1.7f, 3.2f, 0.2f}, kTankRightTrackMaterialIndex);
    // The hatch on the hull's back tips up about its rear edge while
    // soldiers get in or out: the door section "open", run to its marker's time.
    cBmodTransform hinge;
    hinge.position = {0, -3.2f, 0.8f};
    writer.BeginNode(bmod::kTagDummy, 4, "HatchHinge", hinge);
    writer.BeginAnimSection(0);
    writer.RotationTrack({{0, TurnAboutX(0)}, {kTankDoorOpenTime, TurnAboutX(-1.5707964f)}});
    writer.End();
    bmod_pieces::ColouredBlock(writer, 5, "Hatch", {-0.6f, 0, 0}, {0.6f, 1.0f, 0.1f}, kDarkOlive);
    writer.End();
    cBmodTransform pivot;
    pivot.position = {0, 0, 0.8f};
    writer.BeginNode(bmod::kTagDummy, 6, kTankTurretNode, pivot);
    bmod_pieces::ColouredBlock(writer, 7, "TurretBlock", {-1.0f, -1.2f, 0}, {1.0f, 1.2f, 0.8f}, kDarkOlive);
    bmod_pieces::ColouredBlock(writer, 8, "Barrel", {-0.12f, 1.2f, 0.3f}, {0.12f, 4.2f, 0.5f}, kSteel);
    PointNode(writer, 9, "_MUZZLE", {0, 4.2f, 0.4f});
    bmod_pieces::ColouredBlock(writer, 10, kTankMuzzleFireNode, {-0.35f, 4.2f, 0.15f}, {0.35f, 4.9f, 0.65f},
                               kMuzzleFireColour);
    writer.End();
    writer.End();
    // The wreck, hidden until the tank is destroyed: a burnt hull and the
    // turret's "_DEST" twin, which the turret controller turns as the turret was.
    writer.BeginNode(bmod::kTagDummy, 11, "Wreck_dest", cBmodTransform());
    bmod_pieces::ColouredBlock(writer, 12, "BurntHull", {-1.7f, -3.2f, 0}, {1.7f, 3.2f, 1.5f}, kBurnt);
    cBmodTransform lowPivot;
    lowPivot.position = {0, 0, 1.5f};
    writer.BeginNode(bmod::kTagDummy, 13, std::string(kTankTurretNode) + "_DEST", lowPivot);
    bmod_pieces::ColouredBlock(writer, 14, "BurntTurret", {-1.0f, -1.2f, 0}, {1.0f, 1.2f, 0.7f}, kBurnt);
    bmod_pieces::ColouredBlock(writer, 15, "BurntBarrel", {-0.12f, 1.2f, 0.2f}, {0.12f, 4.2f, 0.4f}, kBurnt);
    writer.End();
    writer.End();
    PointNode(writer, 16, kTankSuspensionNode, {0, 0, 0});
    ExitNode(writer, 17, {0, -3.8f, 0}, {0, 1});
    DustNodes(writer, 18, {{-1.5f, -3, 0}, {1.5f, -3, 0}, {-1.5f, 3, 0}, {1.5f, 3, 0}});
    // The hull blocks paths, the barrel over it does not.
    bmod_pieces::PathFootprint(writer, 22, {{1.7f, -3.2f}, {1.7f, 3.2f}, {-1.7f, 3.2f}, {-1.7f, -3.2f}});
    writer.Markers({{kTankDoorOpenTime, kVehicleDoorSection}});
    return writer.Finish();
}

// The truck and the helicopter face their model's +y: their movers turn a
// unit so that +y is its heading. Soldiers get off at "_MOUNTPOS" and walk
// on against its x axis, so that axis points into the vehicle.
cBmodFile Truck()
{
    cBmodWriter writer = UnitWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Cab", {-1.2f, 1.5f, 0.5f}, {1.2f, 3.2f, 2.6f}, kOlive);
    bmod_pieces::ColouredBlock(writer, 1, "Bed", {-1.3f, -3.2f, 0.5f}, {1.3f, 1.4f, 1.6f}, kDarkOlive);
    ExitNode(writer, 2, {0, -3.8f, 0}, {0, 1});
    DustNodes(writer, 3, {{1.2f, -2.5f, 0}, {-1.2f, -2.5f, 0}});
    bmod_pieces::PathFootprint(writer, 5, {{1.3f, -3.2f}, {1.3f, 3.2f}, {-1.3f, 3.2f}, {-1.3f, -3.2f}});
    // The tailgate drops backwards about its lower edge while soldiers get
    // in or out: the door section "open", run to its marker's time.
    cBmodTransform hinge;
    hinge.position = {0, -3.2f, 0.5f};
    writer.BeginNode(bmod::kTagDummy, 6, "TailgateHinge", hinge);
    writer.BeginAnimSection(0);
    writer.RotationTrack({{0, TurnAboutX(0)}, {kTruckDoorOpenTime, TurnAboutX(-1.5707964f)}});
    writer.End();
    bmod_pieces::ColouredBlock(writer, 7, "Tailgate", {-1.3f, -0.15f, 0}, {1.3f, 0, 1.1f}, kOlive);
    writer.End();
    // The front wheels steer on their hubs (the right one on +x) and roll;
    // the two rear axles roll with a wheel at each end.
    int node = 8;
    for (const auto& [hub, wheel, side] : {std::tuple{"Wheel Center R", "Wheel FR", kTruckTrack},
                                           std::tuple{"Wheel Center L", "Wheel FL", -kTruckTrack}})
    {
        cBmodTransform place;
        place.position = {side, kTruckFrontAxle, kTruckWheelRadius};
        writer.BeginNode(bmod::kTagDummy, node++, hub, place);
        node = WheelNode(writer, node, wheel, {0, 0, 0}, {0.0f});
        writer.End();
    }
    for (const auto& [axle, y] : {std::pair{"Wheel R1", -1.0f}, std::pair{"Wheel R2", -2.3f}})
        node = WheelNode(writer, node, axle, {0, y, kTruckWheelRadius}, {-kTruckTrack, kTruckTrack});
    writer.Markers({{kTruckDoorOpenTime, kVehicleDoorSection}});
    return writer.Finish();
}

// The door is on the right: soldiers walk out sideways, clear of the rotor.
cBmodFile Helicopter()
{
    cBmodWriter writer = UnitWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Cabin", {-1.0f, -2.0f, 0.5f}, {1.0f, 2.5f, 2.5f}, kOlive);
    bmod_pieces::ColouredBlock(writer, 1, "Tail", {-0.25f, -7.0f, 1.5f}, {0.25f, -2.0f, 2.1f}, kDarkOlive);
    // The rotor mast turns the blade in the looped section of marker 0.
    cBmodTransform mast;
    mast.position = {0, 0, 2.85f};
    writer.BeginNode(bmod::kTagDummy, 2, "RotorMast", mast);
    writer.BeginAnimSection(0);
    writer.RotationTrack({{0, SpinAboutZ(0)}, {kRotorHalfTurnTime, SpinAboutZ(3.1415927f)}});
    writer.End();
    bmod_pieces::ColouredBlock(writer, 3, "Rotor", {-0.2f, -6.0f, -0.05f}, {0.2f, 6.0f, 0.05f}, kSteel);
    writer.End();
    ExitNode(writer, 4, {1.6f, 0, 0}, {-1, 0});
    writer.Markers({{kRotorHalfTurnTime, "rotor"}});
    return writer.Finish();
}

// The cannon's mover stands it upright with its model's -y on its heading,
// so the barrel points along -y.
cBmodFile Cannon()
{
    cBmodWriter writer = UnitWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Carriage", {-0.9f, -0.5f, 0}, {0.9f, 1.5f, 0.9f}, kDarkOlive);
    // The barrel and its muzzle rest in "Idle" and kick up about the
    // barrel's breech on a shot in "Fire", settling back as it plays out.
    // Two keys a section: the reader drops inner keys closer than 300.
    cBmodTransform breech;
    breech.position = {0, 0, 1.05f};
    writer.BeginNode(bmod::kTagDummy, 1, "Recoil", breech);
    writer.BeginAnimSection(0);
    writer.RotationTrack({{0, TurnAboutX(0)}, {kCannonIdleTime, TurnAboutX(0)}});
    writer.End();
    writer.BeginAnimSection(1);
    writer.RotationTrack({{0, TurnAboutX(kCannonKick)}, {kCannonFireTime, TurnAboutX(0)}});
    writer.End();
    bmod_pieces::ColouredBlock(writer, 2, "Barrel", {-0.15f, -3.0f, -0.15f}, {0.15f, 0, 0.15f}, kSteel);
    PointNode(writer, 3, "_MUZZLE", {0, -3.0f, 0});
    writer.End();
    writer.Markers({{kCannonIdleTime, "Idle"}, {kCannonFireTime, "Fire"}});
    return writer.Finish();
}

cBmodFile Mine()
{
    cBmodWriter writer = UnitWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Mine", {-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0.12f}, kMineColour);
    return writer.Finish();
}

std::vector<uint8_t> TrackTga(int side)
{
    constexpr uint32_t kLink = 0xFF3A3A36, kBar = 0xFF8A8A80;
    std::vector<uint8_t> bytes = SolidTga(kLink, side);
    constexpr size_t kHeader = 18;
    for (int row = 0; row < side / 4; ++row)
        for (int x = 0; x < side; ++x)
            for (int channel = 0; channel < 4; ++channel)
                bytes[kHeader + size_t(row * side + x) * 4 + size_t(channel)] = uint8_t(kBar >> (8 * channel));
    return bytes;
}

std::vector<uint8_t> ShadeTga(int side)
{
    std::vector<uint8_t> bytes = SolidTga(0x00000000, side);
    const float centre = float(side - 1) / 2.0f;
    constexpr size_t kHeader = 18;
    constexpr float kDarkest = 160.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const float r = std::hypot(float(x) - centre, float(y) - centre) / (centre + 0.5f);
            const float fade = std::clamp(1.0f - r, 0.0f, 1.0f);
            bytes[kHeader + size_t(y * side + x) * 4 + 3] = uint8_t(kDarkest * std::min(1.0f, 2.0f * fade));
        }
    return bytes;
}
} // namespace demo_models
