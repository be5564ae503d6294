// make_menu_background <data folder>: writes the scene behind the menus into
// Gfx/Interface/BackgroundScreen/start: START.BMOD (rolling ground and the
// four marker nodes: the camera circles the valley on a slow "TRACK" path,
// lit from the south-west), TANK.BMOD (a tank crossing the valley on its
// own "TRACK") and TREES.BMOD (dark tree silhouettes on the ridge). The
// geometry is made here from integer steps, so every run writes the same
// bytes; the build runs the tool and its outputs are git-ignored.
#include "BmodWriter/BmodWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFolder = "Gfx/Interface/BackgroundScreen/start";
// Position, normal, diffuse colour and one texture set: 36 bytes a vertex.
constexpr uint32_t kVertexFormat = 0x152;
constexpr const char* kVertexColourMaterial = "VERTEXCOLOUR.MAT";
// The whole path: 60 seconds at the GUI animator's 4000 time units a second.
constexpr float kTrackLength = 240000.0f;
constexpr const char* kTrack = "TRACK";
constexpr float kPi = 3.14159265f;

struct cVertex
{
    tVec3<float> position;
    tVec3<float> normal;
    uint32_t colour;
};

void AppendVertex(tBmodBytes& bytes, const cVertex& vertex)
{
    const float values[] = {vertex.position.x, vertex.position.y, vertex.position.z,
                            vertex.normal.x,   vertex.normal.y,   vertex.normal.z};
    const auto* raw = reinterpret_cast<const uint8_t*>(values);
    bytes.insert(bytes.end(), raw, raw + sizeof values);
    const auto* colour = reinterpret_cast<const uint8_t*>(&vertex.colour);
    bytes.insert(bytes.end(), colour, colour + 4);
    const float uv[2] = {0, 0};
    const auto* coordinates = reinterpret_cast<const uint8_t*>(uv);
    bytes.insert(bytes.end(), coordinates, coordinates + sizeof uv);
}

struct cMesh
{
    std::vector<cVertex> vertices;
    std::vector<uint16_t> indices;

    // A box between two corners in one colour, each face lit alike.
    void AddBox(const tVec3<float>& low, const tVec3<float>& high, uint32_t colour)
    {
        const tVec3<float> corner[2] = {low, high};
        for (int axis = 0; axis < 3; ++axis)
        {
            for (int side = 0; side < 2; ++side)
            {
                const uint16_t first = uint16_t(vertices.size());
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                for (int c = 0; c < 4; ++c)
                {
                    float p[3], n[3] = {0, 0, 0};
                    p[axis] = Component(corner[side], axis);
                    p[u] = Component(corner[c & 1], u);
                    p[v] = Component(corner[(c >> 1) & 1], v);
                    n[axis] = side ? 1.0f : -1.0f;
                    vertices.push_back({{p[0], p[1], p[2]}, {n[0], n[1], n[2]}, colour});
                }
                for (uint16_t k : {0, 1, 3, 0, 3, 2})
                    indices.push_back(uint16_t(first + k));
            }
        }
    }

    static float Component(const tVec3<float>& value, int axis)
    {
        return axis == 0 ? value.x : axis == 1 ? value.y : value.z;
    }
};

// A static object of its own name holding the mesh, drawn with material 0.
void WriteObject(cBmodWriter& writer, int node, const std::string& name, const cMesh& mesh,
                 const cBmodTransform& place = cBmodTransform())
{
    tBmodBytes bytes;
    for (const cVertex& vertex : mesh.vertices)
        AppendVertex(bytes, vertex);
    writer.BeginNode(bmod::kTagStaticObject, node, name, place);
    writer.BeginMesh();
    writer.Vertices(kVertexFormat, uint32_t(mesh.vertices.size()), bytes);
    writer.Indices(mesh.indices);
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    cBmodSection section;
    section.vertexEnd = int32_t(mesh.vertices.size());
    section.indexCount = int32_t(mesh.indices.size());
    writer.Section(section);
    for (int open = 0; open < 4; ++open) // level, faces, mesh, node
        writer.End();
}

// Vertex colours as they are: the scene shows its models flat, unlit. A
// material without a file would keep the lit default pass, so the models
// name the bundled vertex-colour material.
void WriteMaterial(cBmodWriter& writer)
{
    cBmodMaterial material;
    material.file = kVertexColourMaterial;
    material.lighting = 0;
    writer.Material(material);
}

// A dummy resting at its first key whose "TRACK" section runs through the
// keys; its children are written by `children` before it is closed.
template <class tChildren>
void WriteMovingDummy(cBmodWriter& writer, int node, const std::string& name,
                      const std::vector<cBmodPositionKey>& keys, tChildren children)
{
    cBmodTransform rest;
    rest.position = keys.front().value;
    writer.BeginNode(bmod::kTagDummy, node, name, rest);
    writer.BeginAnimSection(0);
    writer.PositionTrack(keys);
    writer.End();
    children();
    writer.End();
}

// The valley: a grid of 17 x 17 points 50 units apart, two ridges rising
// along its sides, coloured from dark grass in the hollows to dry grass up high.
cMesh Ground()
{
    constexpr int kPoints = 17;
    constexpr float kStep = 50.0f;
    cMesh mesh;
    for (int j = 0; j < kPoints; ++j)
    {
        for (int i = 0; i < kPoints; ++i)
        {
            const float x = (i - kPoints / 2) * kStep, y = (j - kPoints / 2) * kStep;
            const float ridge = std::fabs(x) / 400.0f;
            const float height = 60.0f * ridge * ridge + 6.0f * std::sin(y / 90.0f);
            const uint32_t shade = uint32_t(60 + 80 * ridge);
            const uint32_t colour = 0xFF000000u | (shade / 2 + 20) << 16 | (shade + 20) << 8 | (shade / 3);
            mesh.vertices.push_back({{x, y, height}, {0, 0, 1}, colour});
        }
    }
    for (int j = 0; j + 1 < kPoints; ++j)
    {
        for (int i = 0; i + 1 < kPoints; ++i)
        {
            const uint16_t a = uint16_t(j * kPoints + i), b = uint16_t(a + 1), c = uint16_t(a + kPoints),
                           d = uint16_t(c + 1);
            for (uint16_t index : {a, b, d, a, d, c})
                mesh.indices.push_back(index);
        }
    }
    return mesh;
}

cBmodPositionKey Key(float time, const tVec3<float>& value)
{
    cBmodPositionKey key;
    key.time = time;
    key.value = value;
    return key;
}

// The camera circles the valley once along the whole track, 260 units out and 70 up.
std::vector<cBmodPositionKey> CameraPath()
{
    constexpr int kKeys = 24;
    std::vector<cBmodPositionKey> keys;
    for (int k = 0; k <= kKeys; ++k)
    {
        const float angle = 2.0f * kPi * float(k) / float(kKeys);
        keys.push_back(Key(kTrackLength * float(k) / float(kKeys), {260.0f * std::cos(angle), 260.0f * std::sin(angle), 70.0f}));
    }
    return keys;
}

std::vector<cBmodPositionKey> Still(const tVec3<float>& place)
{
    return {Key(0, place), Key(kTrackLength, place)};
}

cBmodFile StartScene()
{
    cBmodWriter writer;
    WriteMaterial(writer);
    WriteObject(writer, 0, "GROUND", Ground());
    WriteMovingDummy(writer, 1, "CAMPOS", CameraPath(), [] {});
    WriteMovingDummy(writer, 2, "CAMTARGET", Still({0, 0, 15}), [] {});
    WriteMovingDummy(writer, 3, "LIGHTPOS", Still({-300, -300, 500}), [] {});
    WriteMovingDummy(writer, 4, "LIGHTTARGET", Still({0, 0, 0}), [] {});
    writer.Markers({{kTrackLength, kTrack}});
    return writer.Finish();
}

// A tank of olive boxes, crossing the valley floor along y once a track.
cBmodFile Tank()
{
    constexpr uint32_t kHull = 0xFF4B5320, kTurret = 0xFF3A4119, kTracks = 0xFF202018;
    cMesh mesh;
    mesh.AddBox({-14, -8, 2}, {14, 8, 9}, kHull);
    mesh.AddBox({-14, -10, 0}, {14, -7, 5}, kTracks);
    mesh.AddBox({-14, 7, 0}, {14, 10, 5}, kTracks);
    mesh.AddBox({-6, -5, 9}, {6, 5, 14}, kTurret);
    mesh.AddBox({6, -1, 10.5f}, {26, 1, 12.5f}, kTurret);
    cBmodWriter writer;
    WriteMaterial(writer);
    WriteMovingDummy(writer, 0, "TANK", {Key(0, {-40, -300, 4}), Key(kTrackLength, {40, 300, 4})},
                     [&] { WriteObject(writer, 1, "HULL", mesh); });
    writer.Markers({{kTrackLength, kTrack}});
    return writer.Finish();
}

// Dark trees along the eastern ridge: a trunk and three narrowing crowns each.
cBmodFile Trees()
{
    constexpr uint32_t kTrunk = 0xFF1C140C, kCrown = 0xFF0E1A10;
    cMesh mesh;
    for (int t = 0; t < 9; ++t)
    {
        const float x = 250.0f + float((t * 37) % 90), y = -320.0f + float(t) * 80.0f;
        const float base = 30.0f + float((t * 13) % 20);
        mesh.AddBox({x - 2, y - 2, base - 5}, {x + 2, y + 2, base + 12}, kTrunk);
        for (int level = 0; level < 3; ++level)
        {
            const float half = 12.0f - 3.5f * float(level), low = base + 10.0f + 10.0f * float(level);
            mesh.AddBox({x - half, y - half, low}, {x + half, y + half, low + 12}, kCrown);
        }
    }
    cBmodWriter writer;
    WriteMaterial(writer);
    WriteMovingDummy(writer, 0, "TREES", Still({0, 0, 0}), [&] { WriteObject(writer, 1, "CROWNS", mesh); });
    writer.Markers({{kTrackLength, kTrack}});
    return writer.Finish();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_menu_background <data folder>\n");
        return 2;
    }
    try
    {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / kFolder;
        std::filesystem::create_directories(folder);
        StartScene().Save(folder / "START.BMOD");
        Tank().Save(folder / "TANK.BMOD");
        Trees().Save(folder / "TREES.BMOD");
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make_menu_background: %s\n", error.what());
        return 1;
    }
    return 0;
}
