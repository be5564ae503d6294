// Resource reference counting, the texture base's teardown and the buffer
// registries.
#include "Common/System/Array.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/GfxApiResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The destructor counts into an int owned by the test, which must outlive the texture. That makes
// the deletion visible after the object is gone.
class cCountedTexture : public cGfxApiBuffer
{
public:
    explicit cCountedTexture(int& deletions, const char* name = "") : m_Deletions(deletions) { SetName(name); }
    ~cCountedTexture() override { ++m_Deletions; }
    int GetLevelSize(int) override { return 0; }
    void SetLockRecordCount(int) override {}
    void UnlockAll() override {}

    // Neither this class nor the tests free the block: it is left to the base through
    // m_LevelCopies, with the flag saying that copies exist.
    void AddLevelCopy() { m_LevelCopies.Add(new uint8_t[16]); m_Flags |= kHasSystemCopies; }

private:
    int& m_Deletions;
};

class cNameCache : public iGfxTextureCache
{
public:
    void ForEach(const std::function<void(cGfxApiBuffer&)>&) override {}
    void RemoveIfPresent(const CString& name) override { asked.push_back(name.GetString()); }
    std::vector<std::string> asked;
};

TEST(cGfxApiResourceTest, LastGiveBackDeletesOnce)
{
    int deletions = 0;
    // A new resource already counts one reference. With the AddRef below that makes two, so the
    // first GiveBack leaves 1 and the second deletes the object.
    auto* texture = new cCountedTexture(deletions);
    texture->AddRef(); // a second fetch
    cGfxApiResource::GiveBack(texture);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(texture->GetRefCount(), 1);
    cGfxApiResource::GiveBack(texture);
    EXPECT_EQ(deletions, 1);
    // Null is accepted, so callers need no check of their own.
    cGfxApiResource::GiveBack(nullptr);
}

TEST(cGfxApiResourceTest, DestroyingANamedTextureAsksTheCacheAndFreesItsCopies)
{
    cNameCache cache;
    cGfxApi::SetTextureCache(&cache);
    int deletions = 0;
    {
        cCountedTexture named(deletions, "textures/rock.dds");
        named.AddLevelCopy();
        named.AddLevelCopy();
        cCountedTexture unnamed(deletions);
        EXPECT_EQ(named.GetFlags(), cGfxApiBuffer::kHasSystemCopies);
    }
    cGfxApi::SetTextureCache(nullptr);
    // Two textures died but one name was asked for: a texture with an empty name does not go to
    // the cache.
    EXPECT_EQ(cache.asked, std::vector<std::string>{"textures/rock.dds"});
    EXPECT_EQ(deletions, 2);
}

TEST(cGfxApiResourceTest, RegistryRemovalMovesTheLastEntryIntoTheHole)
{
    // The registry stores and compares addresses without following them, so made-up ones will do.
    auto* a = reinterpret_cast<cBaseVertexBuffer*>(0x10);
    auto* b = reinterpret_cast<cBaseVertexBuffer*>(0x20);
    auto* c = reinterpret_cast<cBaseVertexBuffer*>(0x30);
    cGfxApi::AddVertexBuffer(a);
    cGfxApi::AddVertexBuffer(b);
    cGfxApi::AddVertexBuffer(c);
    // From a, b, c the last entry c moves into slot 1, giving a, c. Removal is cheap but changes
    // the order, so no index into the list may be kept across it.
    cGfxApi::RemoveVertexBuffer(b);
    const tArray<cBaseVertexBuffer*>& list = cGfxApi::GetVertexBufferList();
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.data[0], a);
    EXPECT_EQ(list.data[1], c);
    // Removing an address that is no longer listed changes nothing.
    cGfxApi::RemoveVertexBuffer(b);
    EXPECT_EQ(list.count, 2);
    cGfxApi::RemoveVertexBuffer(a);
    cGfxApi::RemoveVertexBuffer(c);
    EXPECT_EQ(list.count, 0);

    auto* index = reinterpret_cast<cBaseIndexBuffer*>(0x40);
    cGfxApi::AddIndexBuffer(index);
    cGfxApi::AddIndexBuffer(index);
    cGfxApi::RemoveIndexBuffer(index);
    EXPECT_EQ(cGfxApi::GetIndexBufferList().count, 1) << "duplicates are kept, one removal takes one";
    // The registries are global, so the remaining duplicate is taken out to leave the list empty
    // for other tests.
    cGfxApi::RemoveIndexBuffer(index);
}
} // namespace
