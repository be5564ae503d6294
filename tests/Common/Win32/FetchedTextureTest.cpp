// A texture fetched for drawing: converted, given its mip chain and put on
// the device, the fetch's reference given back when the fetch goes; a
// picture that cannot be converted gives it back before the error leaves,
// so that the cache keeps nothing nobody holds. Fetched for a drawing that
// goes on without it, a picture that cannot be read or converted is raised
// naming the file the cache read, whatever name found it (at every fetch,
// or at the first only), or in the editor form told once, and the fetch
// holds nothing.
#include "Common/Win32/FetchedTexture.h"

#include "Common/System/DataErrors.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Exception.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/TextureCache.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
class FetchedTexture : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice();
        // Two by two pixels of 32 bits.
        m_Tree.Write("textures/bump.tga", image_files::Tga(2, 2, 32, std::string(16, 'p')));
        m_Tree.Write("textures/packed.tga", image_files::RleTga(2, 2, 32, "pppp"));
        cDirFinder::Forget();
        cDataErrors::NewRun();
    }
    void TearDown() override
    {
        cDataErrors::Start(false);
        cDataErrors::NewRun();
        cDirFinder::Forget();
        cRecordingGfx::TearDown();
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};
} // namespace

TEST_F(FetchedTexture, AFetchPutsThePictureOnTheDeviceAndHoldsItOnlyWhileItLives)
{
    {
        const cFetchedTexture fetched("Textures\\Bump.tga", D3DFMT_A8R8G8B8, true);
        ASSERT_NE(fetched.Get(), nullptr);
        EXPECT_TRUE(fetched.Get()->GetFlags() & cGfxApiBuffer::kHasDeviceObject);
        EXPECT_EQ(fetched.Get()->GetRefCount(), 1);
        EXPECT_EQ(TextureCache().GetCount(), 1);
    }
    EXPECT_EQ(TextureCache().GetCount(), 0) << "the fetch's reference went with it";
}

TEST_F(FetchedTexture, APictureThatCannotBeConvertedIsGivenBackBeforeTheErrorLeaves)
{
    // 32-bit pixels have no conversion to the bump format.
    EXPECT_THROW(cFetchedTexture("textures/bump.tga", D3DFMT_V8U8, false), cException);
    EXPECT_EQ(TextureCache().GetCount(), 0);
}

namespace
{
struct cBrokenFetch
{
    const char* what;
    const char* name;
    const char* file; // named in the error
    D3DFORMAT format;
    bool again; // a second fetch raises again
    std::function<cFetchedTexture(const CString&, D3DFORMAT)> fetch;
};

const cBrokenFetch kBrokenFetches[] = {
    {"a run-length picture", "textures/packed.tga", "textures/packed.tga", D3DFMT_A8R8G8B8, true,
     [](const CString& name, D3DFORMAT format) { return FetchTextureOrPassOn(name, format, true); }},
    {"a picture with no conversion", "textures/bump.tga", "textures/bump.tga", D3DFMT_V8U8, true,
     [](const CString& name, D3DFORMAT format) { return FetchTextureOrPassOn(name, format, false); }},
    {"a run-length picture met again and again", "textures/packed.tga", "textures/packed.tga", D3DFMT_A8R8G8B8,
     false, [](const CString& name, D3DFORMAT format) { return FetchTextureOrPassOnOnce(name, format, true); }},
    {"a run-length picture found by another name", "Textures\\Packed.DDS", "textures/packed.tga",
     D3DFMT_A8R8G8B8, true,
     [](const CString& name, D3DFORMAT format) { return FetchTextureOrPassOn(name, format, true); }},
    {"a picture with no conversion found by its stem", "TEXTURES/BUMP.", "textures/bump.tga", D3DFMT_V8U8, true,
     [](const CString& name, D3DFORMAT format) { return FetchTextureOrPassOn(name, format, true); }},
};
} // namespace

TEST_F(FetchedTexture, APictureThatCannotBeReadIsRaisedNamingItOrInTheEditorFormToldOnce)
{
    for (const cBrokenFetch& c : kBrokenFetches)
    {
        SCOPED_TRACE(c.what);
        cDataErrors::NewRun();
        const auto fetch = [&] { return c.fetch(c.name, c.format).Get(); };
        const std::string raised = ThrownMessage([&] { fetch(); });
        EXPECT_NE(raised.find(c.file), std::string::npos) << raised;
        EXPECT_EQ(ThrownMessage([&] { fetch(); }).empty(), !c.again);
        EXPECT_EQ(TextureCache().GetCount(), 0);

        cDataErrors::NewRun();
        const cShownBoxes shown;
        cDataErrors::Start(true);
        EXPECT_EQ(fetch(), nullptr);
        EXPECT_EQ(fetch(), nullptr);
        cDataErrors::Start(false);
        ASSERT_EQ(shown.boxes.size(), 1u) << testing::PrintToString(shown.boxes);
        EXPECT_NE(shown.boxes[0].find(c.file), std::string::npos) << shown.boxes[0];
        EXPECT_EQ(TextureCache().GetCount(), 0);
    }
    const cFetchedTexture whole = FetchTextureOrPassOn("Textures\\Bump.tga", D3DFMT_A8R8G8B8, false);
    EXPECT_NE(whole.Get(), nullptr) << "a picture that reads is fetched";
}
