// The lightmap's scan of a level: which meshes it takes (static models and
// grass pieces), the material rules of their faces (unculled, alpha tested
// with the texture's mask), and the baked colours stored back into the
// meshes, where the level's shade keeps them through a save and a load.
#include "Editor/Tools/LightmapSceneCollector.h"

#include "Game/Entities/NatureFixture.h"

#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/System/File.h"
#include "Common/Win32/VertexBuffer.h"
#include "Editor/Tools/LightmapGenerator.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Entities/ShadeChannel.h"
#include "Game/Terrain/GrassModel.h"

#include <algorithm>
#include <cstring>

namespace
{
// The top byte is the alpha, 0x80, and the rest is white. An alpha other than 0xFF or 0 shows that
// a bake scales only the colour: at ambient 0.25 this becomes 0x803F3F3F.
constexpr uint32_t kBoxColour = 0x80FFFFFFu;

// KeepGoing always answers true, so a bake run with this progress is never cancelled half way.
class cSilentLightmapProgress : public iLightmapProgress
{
public:
    void SetTitle(const char*) override {}
    void SetPos(int) override {}
    bool KeepGoing() override { return true; }
};

// The colours of the first coloured mesh of the entity's model, as the shade reads them.
std::vector<uint32_t> ShadeColoursOf(cEntity& entity)
{
    // The search stops at the first child node with a shade channel. A model without one gives an
    // empty vector, so callers check the size before they trust a loop over the colours.
    for (c3dNode* node : entity.GetModel()->GetChildNodes())
        if (cVertexBuffer* channel = FindShadeChannel(*node))
        {
            std::vector<uint32_t> colours(channel->GetVertexCount());
            const cVertexView view(*channel);
            // The colours sit inside interleaved vertices: the one of vertex v starts at v *
            // vertexSize + diffuse. They are copied as bytes, which asks nothing of the alignment
            // of that address.
            for (size_t v = 0; v < colours.size(); ++v)
                std::memcpy(&colours[v], view.Get() + v * channel->vertexSize + channel->diffuse, sizeof(uint32_t));
            return colours;
        }
    return {};
}

// A flat ground of side × side vertices at z 0, cell 1.
cLightmapHeightField FlatGround(int side)
{
    // The size counts vertices, not cells: 12 vertices a side span 11 units, which is why Bake
    // asks for an image of 11 pixels.
    cLightmapHeightField field;
    field.width = field.height = side;
    field.z.assign(size_t(side) * size_t(side), 0.0f);
    return field;
}
} // namespace

// SetUp writes the models and materials and makes a prototype of each. A test places entities,
// then builds the collector, whose objects are ready once it is constructed, and lets Bake light
// them and store the result. Entities have to be placed before the collector is built to be part
// of its scan.
class LightmapSceneCollectorTest : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        // Left column clear, right column solid (rows bottom first, BGRA).
        const std::string clearThenSolid = std::string("\x80\x80\x80\x00\x80\x80\x80\xff", 8);
        // The length of 8 given for the row is needed because its fourth byte is zero; without it
        // the string would end after three bytes. The row is written twice to fill the 2 × 2
        // image, so both rows have the same alpha and the mask does not depend on which comes
        // first.
        WriteFile("models/half.tga", image_files::Tga(2, 2, 32, clearThenSolid + clearThenSolid));
        WriteMaterial("MASKED.MAT", "[Technique] { [Pass] { AlphaTestEnable = 1\nCull = 3\n[Layer] { TextureSource = 0 } } }");
        WriteMaterial("TWOSIDED.MAT", "[Technique] { [Pass] { Cull = 1\n[Layer] { TextureSource = 0 } } }");
        // The cull number is given in the material file and again in the model, 3 here and 1 for
        // the two-sided sheet, so the two agree.
        sheet = &StaticPrototype("Sheet", SheetModel("sheet.bmod", "MASKED.MAT", 3));
        twoSided = &StaticPrototype("TwoSided", SheetModel("twosided.bmod", "TWOSIDED.MAT", 1));
        cBmodWriter writer(bmod::kVersionVertexExtras);
        WriteBoxMaterial(writer);
        // The box has 24 vertices, four for each of its six faces, so each face has its own normal
        // and can be lit without its neighbours.
        bmod_pieces::ColouredBox(writer, 0, "Box", 1, kBoxColour);
        box = &StaticPrototype("Box", WriteModel("box.bmod", writer.Finish()));
    }

    // A sheet of half size 2 in one cell, drawn with the material.
    std::string SheetModel(const char* name, const char* materialFile, int32_t cull)
    {
        cBmodWriter writer(bmod::kVersionVertexExtras);
        writer.Texture("half.tga");
        cBmodMaterial material;
        material.file = materialFile;
        material.cull = cull;
        material.bindings.push_back(cBmodBinding());
        writer.Material(material);
        // One cell gives four vertices and two triangles. Placed at x 5 with half size 2, the
        // sheet spans x 3 to 7, which the tests use to find it.
        bmod_pieces::Sheet(writer, 0, "Sheet", 2, 1);
        return WriteModel(name, writer.Finish());
    }

    cEntity& StaticPrototype(const char* name, const std::string& model)
    {
        // The static flag is not touched here: the props count as static by default, and a test
        // that wants a moving entity has to clear it.
        cEntity& prototype = Prototype<cEntity>(name);
        prototype.GetProps()->SetModelName(model.c_str());
        return prototype;
    }

    // Bakes the scene over a 12 × 12 ground, one pixel a unit, and stores
    // the colours; the image is returned.
    cLightmapImage Bake(cLightmapSceneCollector& scene, int flags, const tVec3<float>& lightDirection)
    {
        // With 12 vertices a side and 11 pixels, pixel (x, y) covers the ground from x to x + 1
        // and from y to y + 1, so a test can read positions straight from pixel numbers.
        const cLightmapHeightField field = FlatGround(12);
        cLightmapImage image;
        image.width = image.height = 11;
        cLightmapSettings settings;
        settings.x1 = settings.y1 = 11;
        settings.flags = flags;
        settings.ambient = 0.25f;
        // This is the way the light travels, not the way to the light: {0, 0, -1} shines down and
        // lights faces whose normal points up.
        settings.lightDirection = lightDirection;
        settings.fileName = (m_Tree.Root() / "Lightmap.tga").string().c_str();
        // An empty message means that the field, the image size and the settings fit together; any
        // text is the reason for refusing the run.
        EXPECT_EQ(CheckLightmapRun(field, image.width, image.height, settings), CString());
        cSilentLightmapProgress progress;
        EXPECT_TRUE(GenerateLightmap(field, image, scene.GetObjects(), settings, progress));
        // The generator is handed only the collected objects, so this step has to follow it to
        // bring the colours back to the entities' meshes.
        scene.StoreColours();
        return image;
    }

    cEntity* sheet = nullptr;
    cEntity* twoSided = nullptr;
    cEntity* box = nullptr;
};

TEST_F(LightmapSceneCollectorTest, TheScanTakesStaticMeshesAndGrassPiecesWithTheirFacesRules)
{
    Place(*sheet, "Sheet1", {5, 5, 3});
    Place(*twoSided, "TwoSided1", {20, 20, 3});
    cEntity& moving = Prototype<cEntity>("Moving");
    moving.GetProps()->SetModelName("models/box.bmod");
    moving.GetProps()->SetStatic(false);
    Place(moving, "Moving1", {30, 30, 1});

    WriteTexture("textures/grass.tga");
    WriteMaterial("grass.mat", "[Technique] { [Pass] { AlphaTestEnable = 1\n[Layer] { TextureSource = 0 } } }");
    auto& meadow = Prototype<cGrassEntity>("Meadow");
    auto& grassProps = static_cast<cGrassProps&>(*meadow.GetProps());
    grassProps.SetTextureName("textures/grass.tga");
    grassProps.SetStatic(false); // grass is taken whatever its props say
    auto* blade = new cGrassPart;
    blade->SetValue<cGrassPart::eMaxHeight>(3);
    grassProps.InsertPart(blade, -1);
    // An area 25 wide does not fit in one piece of size 10, so the grass is split. The check for
    // more than one part below keeps the order test from passing on a single piece.
    meadow.SetAreaWidth(25);
    meadow.SetAreaHeight(10);
    meadow.SetPartSize(10);
    cGrassEntity& grass = Place(meadow, "Meadow1", {50, 40, 2});
    ASSERT_GT(grass.GetParts().count, 1);

    cLightmapSceneCollector scene(root);
    std::vector<cLightmapObject>& objects = scene.GetObjects();
    ASSERT_EQ(objects.size(), size_t(2 + grass.GetParts().count)) << "the moving box is left out";

    // The collection keeps its own order: the sheets are told by their place.
    const auto sheetAt = [&](float x) {
        // A sheet is the object with four vertices whose first one has the given x: 5 - 2 = 3 for
        // the masked sheet, 20 - 2 = 18 for the two-sided one.
        return std::find_if(objects.begin(), objects.end(),
                            [x](const cLightmapObject& o) { return o.vertices.size() == 4 && o.vertices[0].x == x; });
    };
    ASSERT_NE(sheetAt(3), objects.end()) << "in world space";
    ASSERT_NE(sheetAt(18), objects.end());
    const cLightmapObject& masked = *sheetAt(3);
    EXPECT_EQ(masked.vertices[3], (tVec3<float>{7, 7, 3}));
    EXPECT_EQ(masked.normals[0], (tVec3<float>{0, 0, 1}));
    ASSERT_EQ(masked.triangles.size(), 2u);
    const cLightmapTriangle& first = masked.triangles[0];
    EXPECT_FALSE(first.unculled) << "Cull 3";
    // The mask has to exist before its bits are read. Both triangles point to the same mask
    // object, not to equal copies.
    ASSERT_NE(first.mask, nullptr) << "alpha tested";
    EXPECT_EQ(first.mask, masked.triangles[1].mask) << "one mask a texture";
    EXPECT_EQ(first.u[1], 1.0f);
    EXPECT_EQ(first.v[2], 1.0f);
    EXPECT_EQ(first.mask->bits, (std::vector<uint8_t>{0, 1, 0, 1})) << "the texture's alpha, left column clear";

    const cLightmapObject& plain = *sheetAt(18);
    ASSERT_EQ(plain.triangles.size(), 2u);
    EXPECT_TRUE(plain.triangles[0].unculled && plain.triangles[1].unculled) << "Cull 1";
    EXPECT_EQ(plain.triangles[0].mask, nullptr) << "no alpha test";

    // The grass pieces follow each other, in the entity's order.
    const auto firstPiece = std::find_if(objects.begin(), objects.end(), [](const cLightmapObject& o) {
        return o.vertices.size() != 4;
    });
    // The pieces are read by index from here on, so the run of them must end within the
    // collection.
    ASSERT_LE(firstPiece + grass.GetParts().count, objects.end());
    for (int p = 0; p < grass.GetParts().count; ++p)
    {
        const cLightmapObject& piece = firstPiece[p];
        EXPECT_EQ(int(piece.triangles.size()), grass.GetParts()[p]->GetTriangleCount()) << "piece " << p;
        ASSERT_FALSE(piece.triangles.empty());
        ASSERT_NE(piece.triangles[0].mask, nullptr) << "the grass material is alpha tested";
        EXPECT_EQ(piece.triangles[0].mask->bits, std::vector<uint8_t>(4, 1)) << "its texture is solid";
    }
}

TEST_F(LightmapSceneCollectorTest, AnAlphaTestedSheetShadowsTheGroundOnlyUnderItsSolidTexels)
{
    Place(*sheet, "Sheet1", {5, 5, 3});
    cLightmapSceneCollector scene(root);
    const cLightmapImage image =
        Bake(scene, eLightmapObjectsCastShadow | eLightmapLandscapeReceivesShadow, {0, 0, -1});
    const auto level = [&](int x, int y) { return int(image.levels[size_t(y) * 11 + size_t(x)]); };
    // The sheet covers x 3 to 7 and its texture splits at x 5. Pixel 4 has u from 0.25 to 0.5, the
    // clear column; pixel 5 starts at u 0.5, the solid one. Pixel 8 is past the edge. In shadow
    // only the ambient is left: 0.25 * 255 = 63.75, cut to 63.
    for (int y : {4, 5, 6})
    {
        EXPECT_EQ(level(4, y), 255) << "under the clear half, row " << y;
        EXPECT_EQ(level(5, y), 63) << "under the solid half, row " << y;
        EXPECT_EQ(level(6, y), 63) << "row " << y;
        EXPECT_EQ(level(8, y), 255) << "beside the sheet, row " << y;
    }
}

TEST_F(LightmapSceneCollectorTest, BakedColoursGoIntoTheMeshesShadeAndASecondRunStartsFromTheModelsColours)
{
    cEntity& baked = Place(*box, "Box1", {5, 5, 2});
    const auto countOf = [](const std::vector<uint32_t>& colours, uint32_t colour) {
        return std::count(colours.begin(), colours.end(), colour);
    };
    {
        cLightmapSceneCollector scene(root);
        Bake(scene, eLightmapObjectsShade, {0, 0, -1});
        const std::vector<uint32_t> colours = ShadeColoursOf(baked);
        ASSERT_EQ(colours.size(), 24u);
        // Object 0 is the box, the only mesh in the level at this point. Its normals and the
        // colours of the mesh are compared by the same index, so the collector must keep the
        // vertex order of the buffer.
        for (size_t v = 0; v < colours.size(); ++v)
            EXPECT_EQ(colours[v], scene.GetObjects()[0].normals[v].z > 0.5f ? kBoxColour : 0x803F3F3Fu)
                << "vertex " << v << ": the lit top keeps white, the rest takes the ambient level, the alpha stays";
    }

    // The level's shade file keeps the colours: written from this box and
    // read into a fresh one.
    const std::vector<uint32_t> stored = ShadeColoursOf(baked);
    {
        // The block ends the file's life before the same name is opened for reading.
        cFile file("box.shade", kFileWrite);
        baked.WriteShade(file);
    }
    cEntity& reloaded = Place(*box, "Box2", {9, 9, 2});
    // Both boxes come from one prototype. All 24 colours still being white shows that the bake of
    // the first box did not reach the model they share.
    EXPECT_EQ(countOf(ShadeColoursOf(reloaded), kBoxColour), 24) << "a fresh box is the file's white";
    {
        cFile file("box.shade", kFileRead);
        reloaded.ReadShade(file, file.GetLength());
    }
    EXPECT_EQ(ShadeColoursOf(reloaded), stored);

    // Lit from +x: the side that was dark is now fully lit, the top dark.
    cLightmapSceneCollector again(root);
    // The mesh still holds the first bake, where the +x side is 0x3F. Had this run started from
    // those colours, that side would stay dark even in full light; white proves that it starts
    // from the model's own. Box2 is in the level too, but it has the same normals, so object 0
    // serves whichever box it is.
    Bake(again, eLightmapObjectsShade, {-1, 0, 0});
    const std::vector<uint32_t> colours = ShadeColoursOf(baked);
    for (size_t v = 0; v < colours.size(); ++v)
        EXPECT_EQ(colours[v], again.GetObjects()[0].normals[v].x > 0.5f ? kBoxColour : 0x803F3F3Fu) << "vertex " << v;
    EXPECT_EQ(countOf(colours, kBoxColour), 4);
}
