// The GUI's images: the committed files are what the generator writes, and
// each reads back through the game's TGA reader at its stated size.
#include "Common/Image/Dds.h"
#include "Common/Image/Tga.h"
#include "Common/System/File.h"
#include "GuiImages/GuiImages.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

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

// The in-game images are made by the build, not committed: each reads back
// through the game's readers, the selector's DDS files as one 32-bit level.
TEST(GuiImages, TheInGameImagesReadBackAtTheirSize)
{
    const cTempTree tree;
    cDataRootGuard root(tree.Root());
    int dds = 0;
    for (const cGuiImageFile& image : MakeInGameImages())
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
        EXPECT_EQ(header.GetBitsPerPixel(), 32) << image.name;
    }
    EXPECT_EQ(dds, 24) << "the selector's discs, corners and flash";
}
