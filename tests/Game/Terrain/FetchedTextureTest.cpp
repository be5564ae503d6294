// A texture fetched for drawing: converted, given its mip chain and put on
// the device, the fetch's reference given back when the fetch goes; a
// picture that cannot be converted gives it back before the error leaves,
// so that the cache keeps nothing nobody holds.
#include "Game/Terrain/FetchedTexture.h"

#include "Common/System/DirFinder.h"
#include "Common/System/Exception.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/TextureCache.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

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
        cDirFinder::Forget();
    }
    void TearDown() override
    {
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
