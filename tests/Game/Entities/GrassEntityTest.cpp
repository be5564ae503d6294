// The grass entity: its rectangle cut into pieces, the blade count spread
// by area, a layout that depends on the position only, pieces carried and
// turned with the entity without growing again, filed under the entity
// so a pick on a blade finds it, its shade written piece by piece, and
// sizes the rectangle cannot be cut by and distribution maps that cannot be
// used raised.
#include "Game/Entities/GrassEntity.h"

#include "BenderSources.h"
#include "NatureFixture.h"

#include "Common/Math/Quaternion.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/System/File.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/Terrain/GrassModel.h"
#include "TestSupport/ImageFiles.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{
// The vertices of a piece.
std::vector<uint8_t> VertexBytes(cGrassModel& part)
{
    // A piece that grew no blades has no child node and so no mesh to read. It gives an empty
    // vector, which is why callers comparing bytes first assert that there are some.
    if (part.GetChildNodes().count == 0)
        return {};
    // The blades are the first child's mesh, with the vertices in stream 0. The cast is unchecked,
    // so this helper holds just for pieces whose first child is a c3dObject.
    cVertexBuffer& buffer = *static_cast<c3dObject*>(part.GetChildNodes()[0])->GetMeshDefinition()->GetStream(0);
    std::vector<uint8_t> bytes(size_t(buffer.GetVertexCount()) * sizeof(cGrassVertex));
    const cVertexView view(buffer);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty())
        std::memcpy(bytes.data(), view.Get(), bytes.size());
    return bytes;
}

// A 4 x 4 32-bit TGA of one alpha, grey.
std::string MapFile(uint8_t alpha, int bits = 32, int side = 4)
{
    // Three grey bytes a pixel, then the alpha when the picture has 32 bits. With 24 bits the
    // alpha argument has no effect.
    std::string pixels;
    for (int i = 0; i < side * side; ++i)
    {
        pixels += std::string(3, '\x80');
        if (bits == 32)
            pixels += char(alpha);
    }
    return image_files::Tga(side, side, bits, pixels);
}
} // namespace

// Each test places entities from one prototype, `meadow`, and changes the prototype before placing
// to vary what grows. As set up here, 25 x 10 in pieces of 10 gives one row of three pieces, 10,
// 10 and 5 wide, and the expected counts and centres below rest on that.
class GrassEntityTest : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        WriteTexture("textures/grass.tga");
        WriteMaterial("grass.mat", "[Technique] { [Pass] { AlphaTestEnable = 1\n[Layer] { TextureSource = 0 } } }");
        meadow = &Prototype<cGrassEntity>("Meadow");
        auto& props = static_cast<cGrassProps&>(*meadow->GetProps());
        props.SetTextureName("textures/grass.tga");
        auto* part = new cGrassPart; // one kind of three crossed quads
        // The height of 3 comes back as the entity's height, and its square root as the bend
        // factor.
        part->SetValue<cGrassPart::eMaxHeight>(3);
        props.InsertPart(part, -1);
        meadow->SetAreaWidth(25);
        meadow->SetAreaHeight(10);
        meadow->SetPartSize(10);
    }

    // Two triangles make a quad. With one kind of three crossed quads, the count is a multiple of
    // three.
    static int Quads(cGrassModel& part) { return part.GetTriangleCount() / 2; }

    cGrassEntity* meadow = nullptr;
};

TEST_F(GrassEntityTest, TheRectangleIsCutIntoPiecesThatShareTheBladesByArea)
{
    cGrassEntity& grass = Place(*meadow, "Meadow1", {50, 40, 2});
    ASSERT_EQ(grass.GetParts().count, 3);
    // The pieces cover 100, 100 and 50 of 250 square units, so 100 candidates split 40, 40, 20.
    // Rounding down to whole triplets leaves 39, 39 and 18.
    const int quads[] = {39, 39, 18};
    // Centred on x 50, the rectangle runs from 37.5 to 62.5. The cuts fall at 47.5 and 57.5, so
    // the narrow last piece is centred on 60.
    const tVec3<float> centres[] = {{42.5f, 40, 2}, {52.5f, 40, 2}, {60, 40, 2}};
    for (int i = 0; i < 3; ++i)
    {
        cGrassModel& part = *grass.GetParts()[i];
        EXPECT_EQ(Quads(part), quads[i]) << "100 candidates by area: 40, 40, 20, rounded to triplets";
        EXPECT_EQ(part.GetPosition(), centres[i]);
        EXPECT_EQ(part.GetScene(), &scene) << "a piece with blades joins the scene";
        EXPECT_EQ(root.FindByModel(&part), &grass) << "a pick on a blade finds the entity";
        EXPECT_EQ(part.GetBendCount(), 1);
        EXPECT_EQ(part.GetBendTransform().m[3][0], part.GetWorldMatrix().m[3][0]) << "the bend rests where the piece is";
    }
    EXPECT_EQ(grass.GetHeight(), 3.0f);
    EXPECT_FLOAT_EQ(grass.GetBendFactor(), std::sqrt(3.0f));

    // Taken before the count changes, because SetNodeCount replaces the pieces. Afterwards the old
    // pointer serves as a lookup key and is not followed.
    cGrassModel* first = grass.GetParts()[0];
    grass.SetNodeCount(10);
    EXPECT_EQ(root.FindByModel(first), nullptr) << "a piece grown again leaves the model map";
    // Ten candidates split 4, 4, 2 by area, and 4 rounds down to one triplet.
    EXPECT_EQ(Quads(*grass.GetParts()[0]), 3);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GrassEntityTest, TheLayoutDependsOnThePositionAlone)
{
    // A and C stand on the same spot, and B swaps x and y so that the sum stays 30. D below has
    // the sum 31 and must differ.
    cGrassEntity& a = Place(*meadow, "A", {10, 20, 0});
    cGrassEntity& b = Place(*meadow, "B", {20, 10, 0});
    cGrassEntity& c = Place(*meadow, "C", {10, 20, 0});
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t> first = VertexBytes(*a.GetParts()[i]);
        // Without this, two pieces with no blades would compare equal and the test would pass on
        // nothing.
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, VertexBytes(*b.GetParts()[i])) << "equal x + y on flat ground: the same blades";
        EXPECT_EQ(first, VertexBytes(*c.GetParts()[i])) << "grown twice: byte for byte";
    }
    cGrassEntity& d = Place(*meadow, "D", {11, 20, 0});
    EXPECT_NE(VertexBytes(*a.GetParts()[0]), VertexBytes(*d.GetParts()[0]));
}

TEST_F(GrassEntityTest, MovingAndTurningCarryThePiecesWithoutGrowingThemAgain)
{
    host.slope = 0.25f;
    cGrassEntity& grass = Place(*meadow, "Meadow1", {50, 40, 2});
    // The last piece lies 10 east of the entity, so it shows both the move and the turn. The move
    // takes x + y from 90 to 105, so blades grown anew would give other bytes.
    const std::vector<uint8_t> blades = VertexBytes(*grass.GetParts()[2]);
    cGrassModel* last = grass.GetParts()[2];
    grass.SetPos({60, 45, 3});
    ASSERT_EQ(grass.GetParts()[2], last);
    EXPECT_EQ(last->GetPosition(), (tVec3<float>{70, 45, 3}));
    EXPECT_EQ(VertexBytes(*last), blades) << "moved, not grown again";

    Quaternion quarter;
    QuaternionFromAxisAngle(quarter, {{0, 0, 1}, std::numbers::pi_v<float> / 2});
    grass.SetRot(quarter);
    const tVec3<float> turned = last->GetPosition();
    // A quarter turn about z swings the offset (10, 0, 0) onto the y axis: its length stays 10 and
    // its x part becomes 0. Both checks hold whichever way the turn goes.
    EXPECT_NEAR(Length(turned - tVec3<float>{60, 45, 3}), 10.0f, 1e-4f) << "turned about the entity's position";
    EXPECT_NEAR(std::abs(turned.x - 60), 0.0f, 1e-4f);
    EXPECT_EQ(last->GetRotation().z, quarter.z);
    EXPECT_EQ(last->GetBendTransform().m[3][1], last->GetWorldMatrix().m[3][1]) << "the bend rests where it went";
    EXPECT_EQ(VertexBytes(*last), blades);
}

// Grass is vegetation: the plant bender sways each piece in view through
// the piece's own bend record, and a kind that does not bend leaves them be.
TEST_F(GrassEntityTest, TheBenderSwaysEveryPieceThroughItsOwnBendRecord)
{
    cGrassEntity& grass = Place(*meadow, "Meadow1", {50, 40, 2});
    EXPECT_TRUE(grass.IsA<cVegetable>());
    cSceneWorldView view(scene);
    // The camera has to look at the meadow, as the bender sways pieces that are in view.
    view.camera.SetEye({50, 10, 60});
    view.camera.SetTarget({50, 40, 0});
    view.camera.Invalidate();
    cPlantBender bender(WorldBenderSources(view, root, 256));
    EXPECT_EQ(bender.GetKeptCount(), 3) << "one bend target a piece";

    // The translation of each piece's bend record after some frames.
    const auto frames = [&](int count) {
        // Runs the bender for `count` frames and copies the translations out, so that a later call
        // can be compared with an earlier one.
        for (int i = 0; i < count; ++i)
            bender.Update(0);
        std::vector<tVec3<float>> bends;
        for (cGrassModel* part : grass.GetParts())
            bends.push_back({part->GetBendTransform().m[3][0], part->GetBendTransform().m[3][1],
                             part->GetBendTransform().m[3][2]});
        return bends;
    };
    const std::vector<tVec3<float>> swayed = frames(10);
    for (size_t i = 0; i < swayed.size(); ++i)
    {
        const Matrix4& world = grass.GetParts()[int(i)]->GetWorldMatrix();
        // At rest the bend record has the translation of the piece's world matrix, so a distance
        // from it is sway.
        const tVec3<float> rest = {world.m[3][0], world.m[3][1], world.m[3][2]};
        EXPECT_GT(Length(swayed[i] - rest), 0.0f) << "piece " << i << " sways";
    }

    // The strength is changed on the prototype's props after the entity was placed, and it must
    // still reach that entity.
    static_cast<cGrassProps&>(*meadow->GetProps()).SetBendingStrength(0);
    // The records must stay exactly as the tenth frame left them; they do not return to rest.
    EXPECT_EQ(frames(3), swayed) << "a kind that does not bend";

    grass.SetNodeCount(30);
    EXPECT_EQ(bender.GetKeptCount(), 3) << "grown again: the new pieces in the old ones' place";
}

TEST_F(GrassEntityTest, ItsShadeIsEveryPiecesInOrder)
{
    cGrassEntity& grass = Place(*meadow, "Meadow1", {50, 40, 2});
    const int size = grass.GetShadeSize();
    // Four vertices a quad: 96 quads make 384 bytes.
    EXPECT_EQ(size, (39 + 39 + 18) * 4) << "a byte a vertex";
    {
        // The inner scope closes the file, so that its length can be measured and it can be opened
        // again for reading.
        cFile file("grass.shade", kFileWrite);
        grass.WriteShade(file);
    }
    ASSERT_EQ(GetFileLength("grass.shade"), size);
    cFile file("grass.shade", kFileRead);
    EXPECT_THROW(grass.ReadShade(file, size - 1), cFileException) << "a record too short is refused";
    // The same open file is read again after the refusal. Reaching its end exactly shows that the
    // refused call consumed nothing.
    grass.ReadShade(file, size);
    EXPECT_TRUE(file.IsAtEnd());
}

// Sizes the rectangle cannot be cut by, and counts of pieces that would not
// fit in memory, are refused with their error; a side of no length is cut
// into no pieces, as the cutting does, and a negative count grows nothing.
TEST_F(GrassEntityTest, SizesThatCannotBeCutAreRaisedAndSidesOfNoLengthGrowNoPiece)
{
    const float kEndless = std::numeric_limits<float>::infinity();
    struct cCase
    {
        float width, height, partSize;
        const char* raised; // how the error's message starts; null: no error, no piece
        const char* what;
    };
    // A bad piece size is reported under the prototype's name, a bad rectangle under the placed
    // entity's. The 1e30 x 0 row is raised although no height means no pieces, because its number
    // of columns alone is too large; the last two rows have harmless column counts and simply grow
    // nothing.
    const cCase cases[] = {
        {10, 10, 0, "Meadow: grass cannot be cut into pieces of 0", "pieces of no size"},
        {10, 10, -10, "Meadow: grass cannot be cut into pieces of -10", "pieces of a negative size"},
        {10, 10, std::nanf(""), "Meadow: grass cannot be cut into pieces of nan", "pieces of a size that is no number"},
        {10000, 10000, 1, "Meadow1: grass of 10000 x 10000 in pieces of 1 is more than", "a hundred million pieces"},
        {kEndless, 10, 10, "Meadow1: grass of inf x 10", "an endless width"},
        {1e30f, 0, 10, "Meadow1: grass of 1e+30 x 0", "columns without end, each of no piece"},
        {std::nanf(""), 10, 10, "Meadow1: grass of nan x 10", "a width that is no number"},
        {10, -1, 10, nullptr, "a negative height"},
        {0, 10, 10, nullptr, "a width of nothing"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The setters stand outside the try block: they must accept these values, and the error
        // must come from placing.
        meadow->SetAreaWidth(c.width);
        meadow->SetAreaHeight(c.height);
        meadow->SetPartSize(c.partSize);
        std::string raised;
        try
        {
            Place(*meadow, "Meadow1", {50, 40, 2});
        }
        catch (const cException& error)
        {
            raised = error.GetMessage().GetString();
        }
        // Searching backwards from position 0 can match there alone, so this tests how the message
        // starts.
        if (c.raised)
            EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << "raised: " << raised;
        else
            EXPECT_EQ(raised, "");
        // The entity is found under the root even when placing it raised an error. It is ended
        // below, so that the next case's lookup of the same name meets its own entity.
        auto* grass = ObjectCast<cGrassEntity>(root.Find("Meadow1"));
        ASSERT_NE(grass, nullptr);
        EXPECT_EQ(grass->GetParts().count, 0);
        End(*grass);
    }
    // The last case left a width of 0. A 10 x 10 rectangle in pieces of 10 gives exactly one
    // piece.
    meadow->SetAreaWidth(10);
    meadow->SetAreaHeight(10);
    meadow->SetPartSize(10);
    cGrassEntity& grass = Place(*meadow, "Meadow1", {50, 40, 2});
    grass.SetNodeCount(-50);
    ASSERT_EQ(grass.GetParts().count, 1);
    EXPECT_EQ(Quads(*grass.GetParts()[0]), 0) << "a negative count grows nothing";
    EXPECT_EQ(grass.GetParts()[0]->GetScene(), nullptr) << "a piece without blades stays out of the scene";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GrassEntityTest, ADistributionMapThatCannotBeUsedIsRaisedAndGrowsNothing)
{
    struct cCase
    {
        const char* what;
        std::string bytes;
    };
    std::string cut = MapFile(255);
    // The header still promises 4 x 4 pixels, but the last five bytes are gone.
    cut.resize(cut.size() - 5);
    // The missing file must come first: empty bytes mean that nothing is written, and each later
    // case leaves its file in place. The 16384 x 16384 header promises 1 GiB of pixels.
    const cCase refused[] = {
        {"a missing file", ""},
        {"a 24-bit picture", MapFile(255, 24)},
        {"a file shorter than its header says", cut},
        {"a header of 16384 x 16384 pixels and none behind it", image_files::TgaHeader(16384, 16384, 32)},
        {"not a picture", "hello"},
    };
    meadow->SetDistributionMap("maps/meadow.tga");
    for (const cCase& c : refused)
    {
        SCOPED_TRACE(c.what);
        if (!c.bytes.empty())
            WriteFile("maps/meadow.tga", c.bytes);
        std::string raised;
        try
        {
            // The case's description doubles as the entity's name, so each lookup finds its own
            // entity and none has to be ended.
            Place(*meadow, c.what, {50, 40, 2});
        }
        catch (const cException& error)
        {
            raised = error.GetMessage().GetString();
        }
        EXPECT_NE(raised.find("meadow.tga"), std::string::npos) << "raised: " << raised;
        auto* grass = ObjectCast<cGrassEntity>(root.Find(c.what));
        ASSERT_NE(grass, nullptr);
        EXPECT_EQ(grass->GetParts().count, 0) << "no blade grows where the map cannot say where";
    }
    // The same path is rewritten between placements, so each placement must read the file afresh.
    // Alpha 0 leaves the piece standing without blades, while 255 gives the 39 quads grown with no
    // map at all.
    WriteFile("maps/meadow.tga", MapFile(0));
    cGrassEntity& bare = Place(*meadow, "Bare", {50, 40, 2});
    EXPECT_EQ(Quads(*bare.GetParts()[0]), 0) << "alpha 0 everywhere: no blade";
    WriteFile("maps/meadow.tga", MapFile(255));
    cGrassEntity& lush = Place(*meadow, "Lush", {50, 40, 2});
    EXPECT_EQ(Quads(*lush.GetParts()[0]), 39);
}
