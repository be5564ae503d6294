/*
 * Writes a small data tree of models, materials, textures, a flare and shaders, then places the
 * models in a scene and draws it. WriteShowcase sends every file through Write, which also tells
 * the path resolver about it. The models name their materials and textures by file name, so a
 * renamed file has to be changed on both sides. The tree has to be written before a model is
 * placed; Frame then draws whatever has entered the scene.
 */
#include "Showcase.h"

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialServer.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Roots/Model.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace showcase
{
namespace
{
// D3DVSDT register types of the materials' vertex formats.
constexpr int kFloat1 = 0, kFloat3 = 2, kColour = 4;

// One pixel as the four bytes of a 32-bit image, lowest byte first: 0xFFC8A078 becomes 78 A0 C8
// FF.
std::string Texel(uint32_t argb)
{
    std::string pixel(4, '\0');
    for (int i = 0; i < 4; ++i)
        pixel[i] = char(argb >> (8 * i) & 0xFF); // blue, green, red, alpha
    return pixel;
}

// Binary mode keeps the shader bytes from being changed by newline conversion. A file that does
// not open gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// NotifyChanged takes what the tree's Write returns, so the file is on disk before the resolver
// hears of it.
void Write(const cTempTree& tree, const std::string& relative, const std::string& content)
{
    cPathResolver::Instance().NotifyChanged(tree.Write(relative, content));
}

// The string is built from the iterator range, so zero bytes inside the model do not cut it short.
void WriteModel(const cTempTree& tree, const char* path, const cBmodFile& file)
{
    Write(tree, path, std::string(file.bytes.begin(), file.bytes.end()));
}

cBmodMaterial MaterialFile(const std::string& name)
{
    cBmodMaterial material;
    material.file = name;
    return material;
}

// The box is written between the dummy's BeginNode and its End, which makes it a child that the
// dummy's position track carries along. The first End closes only the animation section. With keys
// at 0 and 1000, the box stands at x = 1 at time 500.
cBmodFile MovingBox()
{
    cBmodWriter writer;
    writer.Texture("box.tga");
    cBmodMaterial material = MaterialFile("showcase_box.mat");
    material.bindings.push_back(cBmodBinding());
    writer.Material(material);
    writer.BeginNode(bmod::kTagDummy, 0, "MOVER", cBmodTransform());
    writer.BeginAnimSection(0);
    writer.PositionTrack({{0, {0, 0, 0}}, {kMoverLength, {kMoverEndX, 0, 0}}});
    writer.End();
    bmod_pieces::BoxObject(writer, 1, "BOX");
    writer.End();
    return writer.Finish();
}

// Both glass boxes share this geometry and differ only in the material file they name.
cBmodFile GlassBox(const std::string& material)
{
    cBmodWriter writer;
    writer.Material(MaterialFile(material));
    bmod_pieces::BoxObject(writer, 0, "GLASS");
    return writer.Finish();
}

// The bones and vertices of bmod_pieces::SkinnedStrip, drawn as a list of
// the strip's six triangles (a file's strip section draws only a third of
// its index count).
cBmodFile Arm()
{
    cBmodWriter writer;
    writer.Material(MaterialFile("showcase_skin.mat"));
    // The second bone opens before the first is closed, so it hangs below it and its position is
    // relative to it. The numbers 0 and 1 are what the bone list at the end refers to.
    writer.BeginNode(bmod::kTagBone, 0, "BONE01", cBmodTransform());
    cBmodTransform along;
    along.position = {1, 0, 0};
    writer.BeginNode(bmod::kTagBone, 1, "BONE02", along);
    writer.End();
    writer.End();

    // Each column is a quad of vertices a to a + 3, split into two triangles. Column 0 gives 0 1 2
    // and 2 1 3, column 2 gives 4 5 6 and 6 5 7: 18 indices over 8 vertices.
    std::vector<uint16_t> indices;
    for (uint16_t column = 0; column < 3; ++column)
    {
        const uint16_t a = uint16_t(2 * column);
        for (uint16_t index : {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 3)})
            indices.push_back(index);
    }
    writer.BeginNode(bmod::kTagSkinnedObject, 2, "ARM", cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(bmod_pieces::kSkinnedFormat, 8, bmod_pieces::StripVertices());
    writer.Indices(indices);
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    cBmodSection section;
    section.vertexEnd = 8;
    section.indexCount = int32_t(indices.size());
    writer.Section(section);
    // Four Ends for the four Begins since the bones: level, faces, mesh and node.
    writer.End();
    writer.End();
    writer.End();
    writer.End();

    // At rest the offset and the bone's place cancel out: a vertex at x = 2 goes to 1 in the
    // second bone's space and back to 2. The first bone stands at the origin and needs no offset.
    cBmodBone first, second;
    first.node = 0;
    second.node = 1;
    second.offset.m[3][0] = -1; // undoes the second bone's place
    writer.BoneList({first, second});
    return writer.Finish();
}

cBmodFile Face()
{
    cBmodWriter writer;
    writer.Material(MaterialFile("showcase_morph.mat"));
    bmod_pieces::MorphedMesh(writer, 0, "FACE", {"UP", "SPARE"});
    return writer.Finish();
}

// The flare and the sprite group are named without folders; WriteShowcase puts white.tga into both
// the flare and the cloud texture folder for them.
cBmodFile Beacon()
{
    cBmodWriter writer;
    writer.Material(MaterialFile("showcase_white.mat"));
    bmod_pieces::BoxObject(writer, 0, "BASE");
    cBmodFlare flare;
    flare.position = {kFlareAt[0], kFlareAt[1], kFlareAt[2]};
    flare.file = "beacon.flare";
    writer.Flare(flare);
    cBmodClouds clouds;
    clouds.material = "showcase_sprite.mat";
    clouds.texture = "white.tga";
    cBmodCloudSprite sprite;
    sprite.position = {kSpriteAt[0], kSpriteAt[1], kSpriteAt[2]};
    sprite.colour = kSpriteColour;
    clouds.sprites.push_back(sprite);
    writer.Clouds(clouds);
    return writer.Finish();
}

// The factor is written alpha first, in decimal: 0x80FF0000 becomes "128, 255, 0, 0". Depth writes
// are off so that one glass box cannot hide another by depth; the picture then depends on the
// drawing order, which is what the test looks at.
std::string GlassMaterial(uint32_t argb)
{
    std::ostringstream text;
    text << "[Technique] { [Pass] {\n"
            "  [Layer] { ColorOp = 2\n ColorArg1 = 3\n AlphaOp = 2\n AlphaArg1 = 3 }\n"
            "  LightingEnable = 0\n Cull = 1\n ZWriteEnable = 0\n ZFunc = 4\n"
            "  AlphaBlendEnable = 1\n SrcBlend = 5\n DestBlend = 6\n"
            "  TextureFactor = "
         << (argb >> 24) << ", " << (argb >> 16 & 0xFF) << ", " << (argb >> 8 & 0xFF) << ", " << (argb & 0xFF)
         << " } }";
    return text.str();
}

// A shader pass: the vertex format's registers, the shader and its set-up;
// the stage passes the shader's colour.
std::string ShaderMaterial(const std::string& registers, const std::string& shader, const std::string& setup)
{
    return "[Technique] { [Pass] {\n"
           "  [VertexFormat] { " +
           registers + " }\n  VertexShader = " + shader + "\n  VertexShaderSetup = " + setup +
           "\n  [Layer] { ColorOp = 2\n ColorArg1 = 0\n AlphaOp = 1 }\n  Cull = 1\n ZFunc = 4 } }";
}

// The closing newline lets entries be joined one after another: Reg(kFloat3, 8) gives "Reg = 2,
// 8".
std::string Reg(int type, int reg) { return "Reg = " + std::to_string(type) + ", " + std::to_string(reg) + "\n"; }
} // namespace

void WriteShowcase(const cTempTree& tree, const std::filesystem::path& dataRoot)
{
    // All four texels are equal, so neither texture coordinates nor filtering can change the
    // colour a test expects.
    Write(tree, "models/showcase/box.tga", image_files::Tga(2, 2, 32, Texel(kBoxTexel) + Texel(kBoxTexel) +
                                                                          Texel(kBoxTexel) + Texel(kBoxTexel)));
    // White diffuse and ambient colours leave the drawn pixel as the texel times the light, the
    // product the tests work out.
    Write(tree, "shaders/materials/showcase_box.mat",
          "[Technique] { [Pass] {\n"
          "  [Layer] { TextureSource = 0\n ColorOp = 4\n ColorArg1 = 2\n ColorArg2 = 0\n AlphaOp = 1 }\n"
          "  LightingEnable = 1\n ColorVertexEnable = 0\n Cull = 1\n ZFunc = 4\n"
          "  DiffuseColor = 1, 1, 1, 1\n AmbientColor = 1, 1, 1, 1 } }");
    Write(tree, "shaders/materials/showcase_red.mat", GlassMaterial(kRedGlassColour));
    Write(tree, "shaders/materials/showcase_green.mat", GlassMaterial(kGreenGlassColour));
    // The arm reads its four registers from one stream, while the face below reads register 0 from
    // stream 0 and register 8 from stream 1.
    Write(tree, "shaders/materials/showcase_skin.mat",
          ShaderMaterial("Stream = 0\n" + Reg(kFloat3, 0) + Reg(kFloat1, 1) + Reg(kColour, 2) + Reg(kFloat3, 3),
                         "skin4.vso", "VSS_BONE4"));
    Write(tree, "shaders/materials/showcase_morph.mat",
          ShaderMaterial("Stream = 0\n" + Reg(kFloat3, 0) + "Stream = 1\n" + Reg(kFloat3, 8), "facemorph.vso",
                         "VSS_FACEMORPH"));
    // Sixteen 0xFF bytes are 2 x 2 opaque white texels, so the glow and the sprite show their own
    // colour unchanged.
    const std::string white = image_files::Tga(2, 2, 32, std::string(16, '\xff'));
    Write(tree, "gfx/textures/flare/white.tga", white);
    Write(tree, "gfx/textures/clouds/white.tga", white);
    Write(tree, "shaders/materials/showcase_white.mat",
          "[Technique] { [Pass] { [Layer] { ColorOp = 2\n ColorArg1 = 3\n AlphaOp = 1 }\n"
          "  LightingEnable = 0\n Cull = 1\n ZFunc = 4\n TextureFactor = 255, 255, 255, 255 } }");
    // The glow: the texture times the quad's colour, added by its alpha
    // (the fade) over everything.
    Write(tree, "shaders/materials/showcase_glow.mat",
          "[Technique] { [Pass] { [Layer] { TextureSource = 0\n ColorOp = 4\n ColorArg1 = 2\n ColorArg2 = 0\n"
          "  AlphaOp = 4\n AlphaArg1 = 2\n AlphaArg2 = 0 }\n"
          "  LightingEnable = 0\n Cull = 1\n ZFunc = 8\n ZWriteEnable = 0\n"
          "  AlphaBlendEnable = 1\n SrcBlend = 5\n DestBlend = 2 } }");
    Write(tree, "shaders/materials/showcase_sprite.mat",
          "[Technique] { [Pass] { [Layer] { TextureSource = 0\n ColorOp = 4\n ColorArg1 = 2\n ColorArg2 = 0\n"
          "  AlphaOp = 1 }\n LightingEnable = 0\n Cull = 1\n ZFunc = 4 } }");
    // The colour is spelled out here and has to be kept equal to kGlowColour by hand. The size is
    // cast to int so that it is written as 50 and not as 50.000000.
    Write(tree, "effects/flares/beacon.flare",
          "[Flare] {\n GlobalIntensity = 1\n GlobalScale = 1\n Radius = 1\n"
          " [Glow] { Texture = white.tga\n Material = showcase_glow.mat\n Color = 255, 255, 0\n Intensity = 1\n"
          " Size = " + std::to_string(int(kGlowHalfSize)) + "\n Width = 1\n ZAffectToIntensity = 1 } }");
    // The materials above name these shaders, so they are copied from the bundled data into the
    // tree.
    for (const char* shader : {"skin4.vso", "facemorph.vso"})
        Write(tree, std::string("shaders/vertexshaders/") + shader,
              ReadAll(dataRoot / "shaders" / "vertexshaders" / shader));
    WriteModel(tree, kBox, MovingBox());
    WriteModel(tree, kRedGlass, GlassBox("showcase_red.mat"));
    WriteModel(tree, kGreenGlass, GlassBox("showcase_green.mat"));
    WriteModel(tree, kArm, Arm());
    WriteModel(tree, kFace, Face());
    WriteModel(tree, kBeacon, Beacon());
}

void ReleaseSharedMaterials()
{
    // The material is looked up by its texture and material paths together, and once removed it is
    // deleted here. The fixture removes all models first and closes the device afterwards.
    delete cMaterialServer::Instance()->RemoveMaterial("GFX\\TEXTURES\\FLARE\\white.tga",
                                                       "SHADERS\\MATERIALS\\showcase_glow.mat");
}
} // namespace showcase

// The scene keeps a pointer to the camera; being declared after it, the scene is destroyed first,
// while the camera still exists. Each grid cell is 64 / 16 = 4 units wide.
cShowcaseScene::cShowcaseScene(const tVec3<float>& sunDirection)
{
    scene.CreateSectorGrid(16, 16, {-32, -32, -8}, {32, 32, 8});
    scene.SetCamera(&camera);
    camera.SetTargetOffset({0, 0, 0});
    sun = new cDirectionalLight("SUN");
    sun->direction = sunDirection;
    sun->SetScene(&scene);
}

cModel& cShowcaseScene::Place(const char* file, const tVec3<float>& position)
{
    return Enter(*cModelServer::Instance()->GetModel(file), position);
}

// The position is set first, so the model enters the scene where it is meant to stand.
cModel& cShowcaseScene::Enter(cModel& model, const tVec3<float>& position)
{
    model.SetPosition(position);
    model.SetScene(&scene);
    return model;
}

// The time wraps at the section's length: 1500 with a length of 1000 plays time 500. The length
// must not be 0, for which fmod gives no number.
void cShowcaseScene::Animate(float time, float length)
{
    for (cModel* model : scene.GetModels())
        model->SetAnimation(0, std::fmod(time, length), 1.0f);
}

// The camera is invalidated first, so that an eye or target set since the last frame counts in
// this one. The back buffer keeps its old picture unless the caller clears it.
void cShowcaseScene::Frame()
{
    camera.Invalidate();
    scene.Prepare(0);
    scene.Render(false, false, false, 0, 1.0f, 0);
}

// The result is not rounded; the tests round it to the nearest pixel when they read one.
tVec2 cShowcaseScene::PixelOf(const tVec3<float>& point) const
{
    const Vec4 p = scene.ProjectToViewport(point);
    return {p.x, p.y};
}
