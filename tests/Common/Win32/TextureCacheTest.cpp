// The texture cache on a temporary data tree: which file a name finds, one
// texture per file, missing and escaping names, load errors, and the reset
// that walks the cache.
#include "Common/System/DirFinder.h"
#include "Common/System/Exception.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/TextureCache.h"
#include "Platform/Framework/MessageBox.h"
#include "RecordingFixture.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <string>
#include <vector>

namespace
{
// A 4 x 4 picture of 32-bit pixels: 4 * 4 * 4 gives the 64 bytes after the header. The tests below
// rely on that size and on the format A8R8G8B8.
std::string SmallDds()
{
    return image_files::DdsHeader(image_files::cDdsFields()) + std::string(64, 'p');
}

// The data tree is the folder "data" of a temporary tree, so that files can
// lie outside it. The language is English, so the graphics folders are
// gfx/ and gfx_english/.
class TextureCacheTest : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        Write("text/languages.inf", "[GameTextsList]\r\n{\r\n}\r\n");
        cLanguageServer::Instance()->SetLanguagesFile("text/languages.inf");
        cLanguageServer::Instance()->SetLanguage("English");
        // The log folder and the message box handler belong to the whole process, so the old
        // values are kept for TearDown to put back.
        m_PreviousLog = cPathResolver::Instance().GetLogFolder();
        cPathResolver::Instance().SetLogFolder(m_Tree.Root() / "log");
        m_Tree.MakeFolder("log");
        m_PreviousBox = SetMessageBoxHandler(nullptr);
    }
    // Runs before the fixture's members are destroyed, so the index is dropped and the log
    // channels are closed while the temporary tree and the data root are still in place. The base
    // comes last and shuts the graphics layer down.
    void TearDown() override
    {
        cDirFinder::Forget();
        CloseAllLogChannels();
        SetMessageBoxHandler(m_PreviousBox);
        cPathResolver::Instance().SetLogFolder(m_PreviousLog);
        cRecordingGfx::TearDown();
    }

    void Write(const std::string& name, const std::string& bytes) { m_Tree.Write("data/" + name, bytes); }
    // Indexes the data tree as it is now.
    void Index() { cDirFinder::Forget(); }

    cTempTree m_Tree;
    // The comma expression makes the folder while the members are being built: after m_Tree, which
    // it needs, and before m_Root, which points the data root at it. Moving any of the three
    // breaks that order.
    const bool m_Made = (m_Tree.MakeFolder("data"), true);
    cDataRootGuard m_Root{m_Tree.Root() / "data"};
    std::filesystem::path m_PreviousLog;
    tMessageBoxHandler m_PreviousBox;
};

TEST_F(TextureCacheTest, NamesFindTheirFileByTheCandidateOrder)
{
    // The one-byte contents are enough because Resolve looks for names and does not read pictures.
    // Rock exists as DDS and TGA, tree in both graphics folders, and bush and sky as TGA alone.
    for (const char* file : {"textures/rock.dds", "textures/rock.tga", "gfx_english/textures/tree.dds",
                             "gfx/textures/tree.dds", "gfx/textures/bush.tga", "Gfx/Common/Sky.TGA"})
        Write(file, "x");
    m_Tree.Write("outside.tga", "x");
    Index();
    struct cCase
    {
        const char* name;
        const char* path;
        const char* stem;
    };
    // The stem is the name in lower case with forward slashes, without a leading gfx/ and cut
    // after its last dot: Gfx\Textures\Rock.TGA becomes textures/rock. with the dot kept. A DDS
    // file wins over a TGA, and gfx_english over gfx. A bare tree.tga and models/bush.dds are
    // still found in a textures folder by their file name. A name without a dot has an empty stem;
    // names that leave the tree keep a stem but get no path.
    const cCase cases[] = {
        {"Gfx\\Textures\\Rock.TGA", "textures/rock.dds", "textures/rock."},
        {"textures/rock.dds", "textures/rock.dds", "textures/rock."},
        {"textures/tree.tga", "gfx_english/textures/tree.dds", "textures/tree."},
        {"tree.tga", "gfx_english/textures/tree.dds", "tree."},
        {"models/bush.dds", "gfx/textures/bush.tga", "models/bush."},
        {"gfx/textures/bush.dds", "gfx/textures/bush.tga", "textures/bush."},
        {"common\\sky.bmp", "gfx/common/sky.tga", "common/sky."},
        {"no extension", "", ""},
        {"../outside.tga", "", "../outside."},
        {"/etc/passwd.", "", "/etc/passwd."},
    };
    for (const cCase& c : cases)
    {
        // A fresh string for each case, so an empty stem can't be confused with one left from the
        // case before.
        CString stem;
        EXPECT_EQ(std::string(cTextureCache::Resolve(c.name, stem)), c.path) << c.name;
        EXPECT_EQ(std::string(stem), c.stem) << c.name;
    }

    // Written after the lookups above have used the index, and with no call to Index, so the index
    // does not hold it. The file is named exactly like the stem, trailing dot included.
    Write("late/made.", "x");
    CString stem;
    EXPECT_EQ(std::string(cTextureCache::Resolve("late/made.tga", stem)), "late/made.")
        << "a file the index does not know is tested on disk by its stem";
    EXPECT_TRUE(cDirFinder::Instance()->FileExists("late/made."));
}

TEST_F(TextureCacheTest, OneTexturePerFileWhileItHasHolders)
{
    // With both files present, the request for Rock.TGA is answered by the DDS, and asking for the
    // DDS by its own name meets the same entry.
    Write("textures/rock.dds", SmallDds());
    Write("textures/rock.tga", image_files::Tga(1, 1, 32, "abcd"));
    Index();
    cTexture* first = cGfxApi::GetTexture("Gfx\\Textures\\Rock.TGA");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->GetName()), "textures/rock.dds");
    EXPECT_EQ(first->GetFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(first->GetFlags(), cGfxApiBuffer::kHasSystemCopies) << "the cache loads, the caller uploads";
    cTexture* second = cGfxApi::GetTexture("textures/rock.dds");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(TextureCache().GetCount(), 1);

    cGfxApiResource::GiveBack(first);
    EXPECT_EQ(TextureCache().GetCount(), 1);
    cGfxApiResource::GiveBack(second);
    EXPECT_EQ(TextureCache().GetCount(), 0) << "the last holder's give-back empties the entry";
    // The count of 1 shows a new load. The pointer is not compared with the first one, since freed
    // memory may be handed out again at the same address.
    cTexture* again = cGfxApi::GetTexture("textures/rock.tga");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRefCount(), 1);
    cGfxApiResource::GiveBack(again);
}

TEST_F(TextureCacheTest, LoadErrorsReachTheCallerAndNothingIsCached)
{
    image_files::cDdsFields badPixels;
    // The DDS loader refuses this pixel size. The request below names bad.tga, so the exception
    // type also shows that the DDS file was the one opened.
    badPixels.bitCount = 8;
    Write("textures/bad.dds", image_files::DdsHeader(badPixels));
    // 2 x 2 pixels of 32 bits need 16 bytes, and the file has 3.
    Write("textures/short.tga", image_files::Tga(2, 2, 32, "abc"));
    Index();
    EXPECT_THROW(cGfxApi::GetTexture("textures/bad.tga"), cDDSException);
    EXPECT_THROW(cGfxApi::GetTexture("textures/short.tga"), cFileException);
    EXPECT_EQ(TextureCache().GetCount(), 0);
}

// A picture that is not there is an error the program gets over: the
// assertion text goes to the error log and its box, the caller gets nothing
// and the program runs on. Asked again, in any spelling, the name gives
// nothing quietly; a new data tree reports it again.
TEST_F(TextureCacheTest, MissingAndEscapingNamesAreReportedOnceAndGiveNothing)
{
    // A valid picture, so it is refused for lying outside the data folder and not for its
    // contents.
    m_Tree.Write("outside.tga", image_files::Tga(1, 1, 32, "abcd"));
    Index();
    std::vector<std::string> boxes;
    // Records the box instead of showing it and gives the default answer for its type, which lets
    // the program run on.
    SetMessageBoxHandler([&boxes](const char* text, const char* caption, unsigned type) {
        boxes.push_back(std::string(caption) + ": " + text);
        return DefaultMessageBoxAnswer(type);
    });
    struct cCase
    {
        const char* name;
        const char* again; // another spelling of the same name
        std::string reported;
    };
    // The report is remembered by stem, not by the name as typed: "no extension" and "none either"
    // are different names, but both have the empty stem, so the second stays quiet.
    const cCase cases[] = {
        {"textures\\Missing.tga", "Textures/MISSING.dds", "textures/missing."},
        {"no extension", "none either", ""},
        {"../outside.tga", "..\\outside.TGA", "../outside."},
    };
    std::string expected;
    std::vector<std::string> expectedBoxes;
    for (const cCase& c : cases)
    {
        EXPECT_EQ(cGfxApi::GetTexture(c.name), nullptr) << c.name;
        EXPECT_EQ(cGfxApi::GetTexture(c.again), nullptr) << c.again;
        // The log and the box share this text. The log adds a line end, the box a caption in front
        // and the version behind.
        const std::string text = "Assertion failed at line 1256\n"
                                 "In file \\Projects\\Vantrel\\Source\\Common\\Win32\\GfxApi\n\n"
                                 "Texture not found: " + c.reported;
        expected += text + "\n";
        expectedBoxes.push_back("ERROR: " + text + "\r\n\nVersion: 1.000");
    }
    EXPECT_EQ(m_Tree.Read("log/ErrorLog.!"), expected);
    EXPECT_EQ(boxes, expectedBoxes) << "one box a name, each letting the program go on";
    EXPECT_EQ(TextureCache().GetCount(), 0);

    // The guard is declared after the tree it points at, so the old data root is back before the
    // empty tree goes.
    const cTempTree elsewhere;
    const cDataRootGuard newTree(elsewhere.Root());
    boxes.clear();
    EXPECT_EQ(cGfxApi::GetTexture(cases[0].name), nullptr);
    EXPECT_EQ(boxes.size(), 1u) << "another data tree is asked anew";
}

TEST_F(TextureCacheTest, AResetRecreatesCachedDefaultPoolTexturesWithTheirCount)
{
    Write("textures/target.dds", SmallDds());
    Index();
    // Upload needs a device; the other cache tests stop at system copies and do without one.
    StartDevice();
    cTexture* texture = cGfxApi::GetTexture("textures/target.tga");
    ASSERT_NE(texture, nullptr);
    // Direct3D 8 does not carry default-pool textures through a reset, so the texture has to be
    // released before it and made again after it.
    cTexture::Upload(*texture, cGfxApiBuffer::kHasDeviceObject, -1, 0, D3DPOOL_DEFAULT);
    IDirect3DBaseTexture8* before = texture->GetDeviceObject();
    ASSERT_NE(before, nullptr);
    before->AddRef(); // a second holder of the device texture
    log->clear();
    cGfxApi::Reset(nullptr);
    // The line gives size, levels, usage, format and pool: 21 is A8R8G8B8 and 0 the default pool.
    // One line means one recreation.
    EXPECT_EQ(Calls("CreateTexture"), tCallLog{"CreateTexture 4x4 1 0 21 0"});
    IDirect3DBaseTexture8* after = texture->GetDeviceObject();
    ASSERT_NE(after, nullptr);
    // The two holders from before the reset plus this AddRef make 3. The two releases below leave
    // the reference of the cTexture itself.
    EXPECT_EQ(after->AddRef(), 3u);
    after->Release();
    after->Release();
    cGfxApiResource::GiveBack(texture);
}

TEST_F(TextureCacheTest, ANamedTextureIsFoundByItsNameUntilRemovedReplacedOrDestroyed)
{
    Write("textures/history.dds", SmallDds());
    Index();
    auto* made = new cTexture;
    // The table takes no reference. The count of 2 after the lookup is the maker's and the one
    // GetTexture added, so both must be given back.
    TextureCache().AddNamed("History", *made);
    cTexture* found = cGfxApi::GetTexture("HISTORY");
    EXPECT_EQ(found, made) << "any case, before the files";
    EXPECT_EQ(made->GetRefCount(), 2);
    EXPECT_EQ(TextureCache().GetCount(), 0) << "no file entry";
    cTexture* file = cGfxApi::GetTexture("textures/history.tga");
    EXPECT_NE(file, made) << "a file's name still finds the file";
    cGfxApiResource::GiveBack(file);

    auto* successor = new cTexture;
    // Takes the name over while the first texture is still alive. When that one ends, it must
    // clear the name only if the entry is still its own.
    TextureCache().AddNamed("history", *successor);
    EXPECT_EQ(TextureCache().FindNamed("History"), successor);
    cGfxApiResource::GiveBack(found);
    cGfxApiResource::GiveBack(made);
    EXPECT_EQ(TextureCache().FindNamed("History"), successor) << "the replaced one's end leaves its successor";

    // Takes the name away without ending the texture, which is why it can be added again at once.
    TextureCache().RemoveNamed(*successor);
    EXPECT_EQ(TextureCache().FindNamed("History"), nullptr);
    TextureCache().AddNamed("History", *successor);
    // One give-back is enough to destroy it: FindNamed, unlike GetTexture, has added no reference.
    cGfxApiResource::GiveBack(successor);
    EXPECT_EQ(TextureCache().FindNamed("History"), nullptr) << "destroyed, it leaves the table";
}
} // namespace
