// Pictures on the recording device: tiles, the file a name loads, the
// language's copies, numbered sequences, and the quads they are drawn with.
#include "Common/System/Exception.h"
#include "Common/System/LanguageServer.h"
#include "Common/Win32/Drawing/AnimImage3d.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Common/Win32/Texture.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The tests look at two things: the texels an image uploaded, through Texel, and the quads the
// device recorded, through Quad. Pictures come from files written by the test and are fetched from
// the shared image server, so each test drops the references it took.
class ImageTest : public cDrawingFixture
{
protected:
    void TearDown() override
    {
        // The replacement lives in the shared server. Left set, it would redirect the names the
        // next test asks for.
        cImage3dServer::Instance()->SetReplacement("", "");
        cDrawingFixture::TearDown();
    }

    // A 32-bit picture whose pixel (x, y) is B = x & 0xFF, G = x >> 8, R = y, A = 255.
    static std::string Numbered(int width, int height)
    {
        std::string pixels;
        for (int row = height - 1; row >= 0; --row) // stored bottom row first
            for (int x = 0; x < width; ++x)
                pixels += {char(x & 0xFF), char(x >> 8), char(row), char(0xFF)};
        return image_files::Tga(width, height, 32, pixels);
    }

    // The tile size is an upper limit, as smaller pictures get smaller tiles. The caller owns one
    // reference to the result and must drop it.
    cImage3d* Get(const char* name, int tile = 128)
    {
        return cImage3dServer::Instance()->GetImage(name, tile, tile, D3DFMT_UNKNOWN);
    }

    // Texel (x, y) of the tile's device texture, as A8R8G8B8.
    static uint32_t Texel(cTexture* tile, int x, int y)
    {
        D3DLOCKED_RECT locked;
        tile->GetDeviceTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
        uint32_t value;
        // Rows are Pitch bytes apart, which may be more than the width times four. The offset
        // assumes 32-bit texels.
        std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        tile->GetDeviceTexture()->UnlockRect(0);
        return value;
    }

    // The four corners' positions and coordinates of draw i.
    std::vector<ScreenQuadVertex> Quad(size_t i)
    {
        // The corners come in reading order: top left, top right, bottom left, bottom right. A
        // draw that was not recorded makes at() throw instead of reading past the end.
        std::vector<ScreenQuadVertex> quad;
        for (size_t k = 0; k < 4; ++k)
            quad.push_back(VertexOf<ScreenQuadVertex>(UserDraws().at(i), k));
        return quad;
    }
};

TEST_F(ImageTest, PicturesAreCutIntoPowerOfTwoTiles)
{
    struct cCase
    {
        int width, height;
        int tileWidth, tileHeight, across, down;
    };
    // Counts round up and edges go to the next power of two within the limit. Width 300 needs
    // three tiles of 128, height 60 fits one of 64, and 256 divides exactly into two with no empty
    // third.
    const cCase cases[] = {
        {300, 100, 128, 128, 3, 1},
        {100, 60, 128, 64, 1, 1},
        {256, 256, 128, 128, 2, 2},
    };
    for (const cCase& c : cases)
    {
        // Images are shared by name, so each case needs its own; the widths differ and keep the
        // names apart.
        const std::string name = "pic" + std::to_string(c.width) + ".tga";
        WriteFile(name, Numbered(c.width, c.height));
        cImage3d* image = Get(name.c_str());
        EXPECT_EQ(image->GetTileWidth(), c.tileWidth) << name;
        EXPECT_EQ(image->GetTileHeight(), c.tileHeight) << name;
        EXPECT_EQ(image->GetTilesAcross(), c.across) << name;
        EXPECT_EQ(image->GetTilesDown(), c.down) << name;
        EXPECT_EQ(image->GetTiles().count, c.across * c.down) << name;
        image->DropReference();
    }
}

TEST_F(ImageTest, TheLastColumnCopiesWhatIsLeftAndItsQuadEndsAtThePicture)
{
    WriteFile("wide.tga", Numbered(300, 100));
    cImage3d* image = Get("wide.tga");
    // The third tile begins at picture column 256 and holds the remaining 300 - 256 = 44 columns,
    // so its column 43 is the last one filled. Row 5 gives red 5, and the texel is 0xFF05012B.
    cTexture* last = image->GetTiles()[2];
    EXPECT_EQ(Texel(last, 43, 5), 0xFF050000u | (299 & 0xFF) | (299 >> 8) << 8) << "picture column 299";
    EXPECT_EQ(Texel(last, 44, 5), 0u) << "the rest stays zero";
    EXPECT_EQ(Texel(last, 0, 100), 0u) << "below the picture";

    cGfxApi::DrawImage(image, 10, 20, 0xFFFFFFFF);
    ASSERT_EQ(UserDraws().size(), 3u);
    const auto first = Quad(0), third = Quad(2);
    // The device is 640 x 480 against the 800 x 600 reference, a factor of 0.8 both ways. The left
    // edge at 10 lands on 8.
    const float toPixels = 640.0f / 800.0f;
    EXPECT_FLOAT_EQ(first[0].x, 10 * toPixels);
    EXPECT_FLOAT_EQ(first[0].u, 0.375f / 128);
    // A full tile keeps the shift of 0.375 texel at both ends. The cut edges of the third tile
    // carry none: they are exactly 44 / 128 and 100 / 128.
    EXPECT_FLOAT_EQ(first[3].u, 1 + 0.375f / 128);
    // 10 + 256 = 266 is where the third tile starts, and 10 + 300 = 310 is where the picture ends,
    // not the 394 of a whole tile.
    EXPECT_FLOAT_EQ(third[0].x, 266 * toPixels);
    EXPECT_FLOAT_EQ(third[1].x, 310 * toPixels);
    EXPECT_FLOAT_EQ(third[1].u, 44.0f / 128);
    EXPECT_FLOAT_EQ(third[2].y, 120 * 480.0f / 600.0f) << "the bottom cut at the picture's height";
    EXPECT_FLOAT_EQ(third[2].v, 100.0f / 128);
    // Two triangles that share the edge between corners 1 and 2.
    EXPECT_EQ(UserDraws()[0].indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
    image->DropReference();
}

TEST_F(ImageTest, TheColourIsPremultipliedByItsAlpha)
{
    WriteFile("p.tga", Picture(8, 8));
    cImage3d* image = Get("p.tga");
    cGfxApi::DrawImage(image, 0, 0, 0x80FF8000);
    // Red is 255 * 128 / 256 = 127.5, cut to 0x7F, and green 128 * 128 / 256 = 0x40. Alpha itself
    // stays 0x80. Dividing by 255 would give red 0x80 instead.
    EXPECT_EQ(Quad(0)[0].colour, 0x807F4000u);
    image->DropReference();
}

TEST_F(ImageTest, ATgaIsPreferredToADdsOfTheSameName)
{
    image_files::cDdsFields dds;
    dds.width = dds.height = 4;
    // Sixteen texels of four bytes. The DDS is 4 wide and the TGA 16, so the width tells which
    // file was loaded.
    const std::string ddsFile = image_files::DdsHeader(dds) + std::string(4 * 4 * 4, '\x7F');
    WriteFile("both.dds", ddsFile);
    WriteFile("both.tga", Picture(16, 8));
    WriteFile("only.dds", ddsFile);
    cImage3d* both = Get("both.tga");
    EXPECT_EQ(both->GetWidth(), 16);
    // No TGA of this name exists, so the request falls back to the DDS beside it.
    cImage3d* only = Get("only.tga");
    EXPECT_EQ(only->GetWidth(), 4);
    EXPECT_EQ(only->GetTileWidth(), 4) << "a DDS is one tile as it stands";
    EXPECT_EQ(only->GetTiles().count, 1);
    both->DropReference();
    only->DropReference();
}

TEST_F(ImageTest, ImagesAreSharedByNameAndLeaveTheServerWithTheirLastHolder)
{
    WriteFile("p.tga", Picture(8, 8));
    // The server is shared, so counts are compared with what it held at the start, not with zero.
    const int before = cImage3dServer::Instance()->GetCount();
    cImage3d* a = Get("p.tga");
    cImage3d* b = Get("p.tga");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    a->DropReference();
    // The second holder still keeps the image in the server after the first has let go.
    EXPECT_EQ(cImage3dServer::Instance()->GetCount(), before + 1);
    b->DropReference();
    EXPECT_EQ(cImage3dServer::Instance()->GetCount(), before);
    EXPECT_THROW(Get("missing.tga"), cException);
    EXPECT_EQ(cImage3dServer::Instance()->GetCount(), before) << "a picture that cannot load is not kept";
}

TEST_F(ImageTest, ALanguageRedirectsNamesToItsCopiesWhenTheyExist)
{
    WriteFile("gfx/menu/back.tga", Picture(8, 8));
    WriteFile("gfx_hun/menu/back.tga", Picture(8, 8));
    // The icon gets no copy in gfx_hun, which makes it the case that must fall back.
    WriteFile("gfx/menu/icon.tga", Picture(8, 8));
    struct cCase
    {
        const char* insert;
        const char* asked;
        const char* used;
    };
    // The insert goes behind the folder name, and the slashes stay as asked. A copy that is found
    // is named in upper case, a name whose copy is absent comes back in lower case, and with an
    // empty insert the name is left untouched.
    const cCase cases[] = {
        {"", "Gfx\\Menu\\Back.tga", "Gfx\\Menu\\Back.tga"},
        {"_hun", "Gfx\\Menu\\Back.tga", "GFX_HUN\\MENU\\BACK.TGA"},
        {"_HUN", "GFX/menu/back.tga", "GFX_HUN/MENU/BACK.TGA"},
        {"_hun", "Gfx\\Menu\\Icon.tga", "gfx\\menu\\icon.tga"},
    };
    for (const cCase& c : cases)
    {
        cImage3dServer::Instance()->SetReplacement(c.insert, "gfx");
        cImage3d* image = Get(c.asked);
        EXPECT_EQ(std::string(image->GetName()), c.used) << c.insert << " " << c.asked;
        image->DropReference();
    }
    // The suffix is the one set by the last case of the loop.
    EXPECT_EQ(std::string(GetPictureLanguageSuffix()), "_hun") << "kept with the language server";
}

TEST_F(ImageTest, ANumberedSequenceStartsAtZeroOrOneAndEndsAtTheFirstGap)
{
    for (int n = 1; n <= 4; ++n)
        WriteFile("anim/b00" + std::to_string(n) + ".tga", Picture(64, 8));
    for (int n = 0; n <= 2; ++n)
        WriteFile("anim/c00" + std::to_string(n) + ".tga", Picture(8, 8));
    // Number 3 is absent, so this file lies behind the gap and must not become a fourth frame.
    WriteFile("anim/c004.tga", Picture(8, 8));
    cAnimImage3d fromOne("anim/b");
    cAnimImage3d fromZero("anim/c");
    ASSERT_EQ(fromOne.GetFrames().count, 4);
    EXPECT_EQ(fromZero.GetFrames().count, 3);
    EXPECT_EQ(fromOne.GetFrames()[0]->GetTileWidth(), 32) << "sequences use tiles of 32";
    EXPECT_EQ(fromOne.GetFrames()[0]->GetTilesAcross(), 2);

    fromOne.SetPosition(100, 50);
    // Frames count from zero whatever number the files start at, so 3 is the last of the four.
    // Being 64 wide it has two tiles, hence two draws.
    fromOne.SetFrame(3);
    fromOne.Draw();
    ASSERT_EQ(UserDraws().size(), 2u);
    EXPECT_FLOAT_EQ(Quad(0)[0].x, 100 * 0.8f);
    EXPECT_EQ(Quad(0)[0].colour, 0xFFFFFFFFu);
    // 4 is one past the end and -1 is before the start. The draw count stays at 2 through both
    // kinds of drawing.
    fromOne.SetFrame(4);
    fromOne.Draw();
    fromOne.SetFrame(-1);
    fromOne.DrawScaled();
    EXPECT_EQ(UserDraws().size(), 2u) << "a frame outside the sequence draws nothing";
}

TEST_F(ImageTest, ScaledDrawingCoversThePicturesOwnNumberOfPixels)
{
    // The running device is shut down first, since this test needs one of another size. At 1600 x
    // 1200 the factor is 2, so (10, 20) becomes (20, 40) while the picture keeps its 64 pixels.
    cGfxApi::Shutdown();
    StartDevice(1600, 1200);
    WriteFile("p.tga", Picture(64, 64));
    cImage3d* image = Get("p.tga");
    cGfxApi::DrawImageScaled(image, 10, 20, 0xFFFFFFFF);
    const auto quad = Quad(0);
    EXPECT_FLOAT_EQ(quad[0].x, 20);
    EXPECT_FLOAT_EQ(quad[3].x, 20 + 64);
    EXPECT_FLOAT_EQ(quad[0].y, 40);
    EXPECT_FLOAT_EQ(quad[3].y, 40 + 64);
    // Here the size is given in reference units and does scale: 400 x 300 fills 800 x 600 pixels.
    // It is the second recorded draw, hence Quad(1).
    cGfxApi::DrawImageStretched(image, 0, 0, 400, 300, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(Quad(1)[3].x, 800);
    EXPECT_FLOAT_EQ(Quad(1)[3].y, 600);
    image->DropReference();
}
} // namespace
