// The GUI's images: the committed files are what the generator writes, and
// each reads back through the game's TGA reader at its stated size.
#include "Common/Image/Dds.h"
#include "Common/Image/Tga.h"
#include "Common/System/File.h"
#include "GuiImages/GuiImages.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::filesystem::path kFolder = VANTREL_GUI_IMAGES;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST(GuiImages, TheCommittedFilesAreWhatTheGeneratorWrites)
{
    std::set<std::string> made;
    for (const cGuiImageFile& image : MakeGuiImages())
    {
        made.insert(image.name);
        EXPECT_EQ(ReadBytes(kFolder / image.name), image.bytes)
            << image.name << " is stale: run make_gui_images data/textures/gui";
    }
    std::set<std::string> committed;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder))
        committed.insert(entry.path().filename().string());
    EXPECT_EQ(committed, made);
}

TEST(GuiImages, EachReadsBackAtItsSize)
{
    cDataRootGuard root(kFolder);
    for (const cGuiImageFile& image : MakeGuiImages())
    {
        cFile file(image.name.c_str(), kFileMemoryImageMode);
        const cTgaHeader header = ReadTga(file);
        EXPECT_EQ(header.GetWidth(), image.width) << image.name;
        EXPECT_EQ(header.GetHeight(), image.height) << image.name;
        EXPECT_EQ(header.GetBitsPerPixel(), 32) << image.name;
        EXPECT_EQ(int64_t(image.bytes.size()), kTgaHeaderSize + header.GetImageBytes()) << image.name;
    }
}

// The sets the build makes, not committed: each image reads back through the
// game's readers at its size, the selector's DDS files as one 32-bit level.
TEST(GuiImages, TheBuiltImagesReadBackAtTheirSize)
{
    const std::pair<const char*, std::vector<cGuiImageFile>> sets[] = {
        {"ingame", MakeInGameImages()},     {"lobby", MakeLobbyImages()}, {"loading", MakeLoadingImages()},
        {"frontend", MakeFrontEndImages()}, {"popup", MakePopupImages()},
    };
    int dds = 0;
    for (const auto& [set, images] : sets)
    {
        SCOPED_TRACE(set);
        EXPECT_FALSE(images.empty());
        const cTempTree tree;
        cDataRootGuard root(tree.Root());
        for (const cGuiImageFile& image : images)
        {
            tree.Write(image.name, std::string(image.bytes.begin(), image.bytes.end()));
            cFile file(image.name.c_str(), kFileMemoryImageMode);
            if (image.name.ends_with(".dds"))
            {
                const cDdsHeader header = ReadDds(file);
                EXPECT_EQ(int(header.width), image.width) << image.name;
                EXPECT_EQ(int(header.height), image.height) << image.name;
                EXPECT_EQ(DdsFormat(header), D3DFMT_A8R8G8B8) << image.name;
                EXPECT_EQ(int64_t(image.bytes.size()), kDdsHeaderSize + DdsLevelSize(header, 0)) << image.name;
                ++dds;
                continue;
            }
            const cTgaHeader header = ReadTga(file);
            EXPECT_EQ(header.GetWidth(), image.width) << image.name;
            EXPECT_EQ(header.GetHeight(), image.height) << image.name;
            EXPECT_EQ(header.GetBitsPerPixel(), 32) << image.name;
            EXPECT_EQ(int64_t(image.bytes.size()), kTgaHeaderSize + header.GetImageBytes()) << image.name;
        }
    }
    EXPECT_EQ(dds, 24) << "the selector's discs, corners and flash";
}

// Each popup corner piece hooks round its own corner of the menu: opaque
// along the two edges that meet there, clear at the opposite corner and
// along the other two edges' middles, where the menu shows through.
TEST(GuiImages, EachPopupCornerPieceHooksRoundItsOwnCorner)
{
    struct cPiece
    {
        const char* name;
        bool right, bottom;
    };
    const cPiece pieces[] = {{"szelbal.tga", false, false},
                             {"szeljobb.tga", true, false},
                             {"szelalsojobb.tga", true, true},
                             {"szelalsobal.tga", false, true}};
    const std::vector<cGuiImageFile> images = MakePopupImages();
    ASSERT_EQ(images.size(), std::size(pieces));
    for (size_t i = 0; i < images.size(); ++i)
    {
        const cGuiImageFile& image = images[i];
        const cPiece& piece = pieces[i];
        SCOPED_TRACE(piece.name);
        ASSERT_EQ(image.name, piece.name);
        // The alpha of pixel (x, y), top row first; the file keeps its rows bottom first.
        const auto alpha = [&](int x, int y) {
            const size_t row = size_t(image.height - 1 - y);
            return image.bytes[size_t(kTgaHeaderSize) + (row * size_t(image.width) + size_t(x)) * 4 + 3];
        };
        const int outerX = piece.right ? image.width - 1 : 0, innerX = image.width - 1 - outerX;
        const int outerY = piece.bottom ? image.height - 1 : 0, innerY = image.height - 1 - outerY;
        EXPECT_EQ(alpha(outerX, outerY), 0xFF) << "the corner itself";
        EXPECT_EQ(alpha(image.width / 2, outerY), 0xFF) << "along its horizontal edge";
        EXPECT_EQ(alpha(outerX, image.height / 2), 0xFF) << "along its vertical edge";
        EXPECT_EQ(alpha(innerX, innerY), 0) << "the opposite corner";
        EXPECT_EQ(alpha(image.width / 2, innerY), 0);
        EXPECT_EQ(alpha(innerX, image.height / 2), 0);
    }
}

// Every squad kind's icon is its own: any two kinds' glyphs part over a good
// share of the plate, and a kind's enemy icon is its own icon on another
// plate, so the glyph is the same but no pixel of the plate is.
TEST(GuiImages, EachSquadKindHasAnIconOfItsOwnOnEachSidesPlate)
{
    const std::vector<cGuiImageFile> icons = MakeSquadIcons();
    std::map<std::string, const cGuiImageFile*> own, enemy;
    for (const cGuiImageFile& icon : icons)
    {
        ASSERT_EQ(icon.width, 48);
        ASSERT_EQ(icon.height, 48);
        std::string stem = icon.name.substr(0, icon.name.size() - 4);
        const bool isEnemy = stem.ends_with("_enemy");
        if (isEnemy)
            stem.resize(stem.size() - 6);
        (isEnemy ? enemy : own)[stem] = &icon;
    }
    EXPECT_EQ(own.size(), 7u);
    ASSERT_EQ(enemy.size(), own.size());
    EXPECT_TRUE(own.contains("squadicons/rifleman")) << "the icon a squad without one falls back on";
    const auto differing = [](const cGuiImageFile& a, const cGuiImageFile& b) {
        int pixels = 0;
        for (size_t i = kTgaHeaderSize; i + 3 < a.bytes.size(); i += 4)
            pixels += !std::equal(a.bytes.begin() + std::ptrdiff_t(i), a.bytes.begin() + std::ptrdiff_t(i + 4),
                                  b.bytes.begin() + std::ptrdiff_t(i));
        return pixels;
    };
    constexpr int kClearlyApart = 48 * 48 / 10;
    for (auto a = own.begin(); a != own.end(); ++a)
    {
        for (auto b = std::next(a); b != own.end(); ++b)
            EXPECT_GT(differing(*a->second, *b->second), kClearlyApart) << a->first << " and " << b->first;
        // The enemy's plate and glyph colours differ everywhere but on the rim.
        const int onPlate = differing(*a->second, *enemy[a->first]);
        EXPECT_GT(onPlate, kClearlyApart) << a->first;
        EXPECT_LT(onPlate, 48 * 48) << a->first;
    }
}

// Each command of the panel has a picture of its own: on each of the three
// plates it covers a good share of the plain plate, and any two commands'
// pictures part over a twentieth of the cell at least (getting in and out
// share their truck and part by the way their arrow points).
TEST(GuiImages, EachCommandHasAPictureOfItsOwnOnEachPlate)
{
    std::map<std::string, const cGuiImageFile*> files;
    const std::vector<cGuiImageFile> images = MakeCommandImages();
    for (const cGuiImageFile& image : images)
        files[image.name] = &image;
    // Pixels that differ by more than a faint shade.
    const auto parted = [](const cGuiImageFile& a, const cGuiImageFile& b) {
        int pixels = 0;
        for (size_t i = kTgaHeaderSize; i + 3 < a.bytes.size(); i += 4)
        {
            int difference = 0;
            for (size_t c = 0; c < 3; ++c)
                difference += std::abs(int(a.bytes[i + c]) - int(b.bytes[i + c]));
            pixels += difference > 48;
        }
        return pixels;
    };
    constexpr int kCell = 40 * 34;
    const char* const plates[] = {"", "_lit", "_down"};
    std::vector<const cGuiImageFile*> plain;
    for (const cGuiImageFile& image : images)
    {
        const bool onAPlate = image.name.ends_with("_lit.tga") || image.name.ends_with("_down.tga");
        if (!image.name.starts_with("commands/") || onAPlate)
            continue;
        SCOPED_TRACE(image.name);
        plain.push_back(&image);
        const std::string stem = image.name.substr(0, image.name.size() - 4);
        for (const char* plate : plates)
        {
            const auto picture = files.find(stem + plate + ".tga");
            ASSERT_NE(picture, files.end()) << plate;
            ASSERT_EQ(picture->second->width, 40);
            ASSERT_EQ(picture->second->height, 34);
            EXPECT_GT(parted(*picture->second, *files.at(std::string("command") + plate + ".tga")), kCell / 8) << plate;
        }
    }
    EXPECT_EQ(plain.size(), 22u) << "one for each button of the panel";
    EXPECT_TRUE(files.contains("commands/move.tga"));
    EXPECT_TRUE(files.contains("commands/throw_smoke_grenade.tga"));
    for (size_t a = 0; a < plain.size(); ++a)
        for (size_t b = a + 1; b < plain.size(); ++b)
            EXPECT_GT(parted(*plain[a], *plain[b]), kCell / 20) << plain[a]->name << " and " << plain[b]->name;
}
