// Vertex shaders from files: declaration-only handles, the file limits,
// refusals and the shared reference count.
#include "Common/System/Exception.h"
#include "Common/Win32/Shader.h"
#include "RecordingFixture.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <memory>
#include <string>

namespace
{
// The smallest stream the device accepts: the vs.1.1 version and the end.
const uint32_t kValidTokens[] = {0xFFFE0101, 0x0000FFFF};
const uint32_t kDeclaration[] = {D3DVSD_STREAM(0), 0x40020000, D3DVSD_END};

class ShaderTest : public cRecordingGfx
{
protected:
    // The base puts in the recording factory, so it runs before StartDevice. StartDevice clears
    // the log, so the calls a test sees begin after the device's own creation.
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice();
    }

    void WriteShader(const std::string& name, const std::string& bytes)
    {
        m_Tree.Write("shaders/vertexshaders/" + name, bytes);
    }
    std::string WarningLines() const { return m_Logs.Read("WarningLog"); }

    // Declared first because members are built in order and both guards take their path from its
    // root.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
};

std::string Bytes(const uint32_t* tokens, size_t count)
{
    // The count is in tokens, so two tokens give 8 bytes. The explicit length keeps the zero bytes
    // inside a token such as 0x0000FFFF, where a plain C string would end.
    return std::string(reinterpret_cast<const char*>(tokens), count * 4);
}

TEST_F(ShaderTest, AnEmptyNameGivesADeclarationOnlyHandleDeletedWithTheShader)
{
    // A new shader starts with no references and the second DropReference below ends it, so the
    // test holds a raw pointer and has no delete.
    auto* shader = new cVertexShader(kDeclaration, "");
    ASSERT_NE(shader->GetHandle(), 0u);
    EXPECT_EQ(Calls("CreateVertexShader"), tCallLog{"CreateVertexShader 16 20000000 40020000 FFFFFFFF"});
    EXPECT_EQ(shader->GetRefCount(), 0u);
    shader->AddReference();
    shader->AddReference();
    // Read now, because the shader is gone after the last drop.
    const uint32_t handle = shader->GetHandle();
    shader->DropReference();
    EXPECT_TRUE(Calls("DeleteVertexShader").empty());
    shader->DropReference();
    EXPECT_EQ(Calls("DeleteVertexShader"), tCallLog{"DeleteVertexShader " + std::to_string(handle)});
}

TEST_F(ShaderTest, AShaderFileIsReadFromTheShaderFolderInAnyCase)
{
    WriteShader("skin.vso", Bytes(kValidTokens, 2));
    cVertexShader* shader = cVertexShader::Load(kDeclaration, "SKIN.vso");
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->GetHandle(), 0u);
    EXPECT_EQ(std::string(shader->GetFileName()), "SHADERS/VERTEXSHADERS/SKIN.vso");
    delete shader;
}

TEST_F(ShaderTest, ShadersThatCannotBeMadeAreReportedAndNotGiven)
{
    // 8 token bytes and 65536 zeros make 65544 bytes, over the limit although the stream itself is
    // valid.
    WriteShader("big.vso", Bytes(kValidTokens, 2) + std::string(kMaxVertexShaderFileSize, '\0'));
    WriteShader("bad.vso", "\x01\x02\x03\x04\x05");
    struct cCase
    {
        const char* name;
        const char* reason;
    };
    const cCase cases[] = {
        {"big.vso", "the file is larger than 65536 bytes"},
        {"bad.vso", "the device refused its tokens"},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(cVertexShader::Load(kDeclaration, c.name), nullptr) << c.name;
    std::string expected;
    for (const cCase& c : cases)
        expected += std::string("Vertex shader SHADERS/VERTEXSHADERS/") + c.name + " was not made: " + c.reason + "\n";
    EXPECT_EQ(WarningLines(), expected);

    // 8 + 65528 is exactly 65536 bytes. The file passes, so the limit itself is still allowed, and
    // the zeros after the end token do no harm.
    WriteShader("limit.vso", Bytes(kValidTokens, 2) + std::string(kMaxVertexShaderFileSize - 8, '\0'));
    cVertexShader* atLimit = cVertexShader::Load(kDeclaration, "limit.vso");
    EXPECT_NE(atLimit, nullptr) << "a file of exactly 64 KB is read";
    delete atLimit;
}

// Materials keep their shaders from one game to the next, each game with a
// device of its own that numbers its shaders from the start again.
TEST_F(ShaderTest, AShaderKeptFromAnEndedDeviceIsMadeAgainOnTheNextAndDeletesNoneOfItsShaders)
{
    WriteShader("skin.vso", Bytes(kValidTokens, 2));
    std::unique_ptr<cVertexShader> kept(cVertexShader::Load(kDeclaration, "skin.vso"));
    ASSERT_NE(kept, nullptr);
    const uint32_t first = kept->GetHandle();

    cGfxApi::Shutdown();
    StartDevice();
    // Made before the kept shader is asked for its handle, so it takes the number that shader
    // still remembers from the old device.
    const auto own = std::make_unique<cVertexShader>(kDeclaration, "");
    ASSERT_EQ(own->GetHandle(), first) << "the new device hands out the old device's number again";
    // GetHandle is where the kept shader is made again: the new device's log then holds two
    // creations, own's and this one.
    const uint32_t again = kept->GetHandle();
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, first) << "the kept shader is not the new device's other shader";
    EXPECT_EQ(Calls("CreateVertexShader").size(), 2u);
    EXPECT_EQ(kept->GetHandle(), again) << "made once per device";

    // Only the new number may be deleted. Deleting the number from the ended device would destroy
    // own's shader, which now carries it.
    kept.reset();
    EXPECT_EQ(Calls("DeleteVertexShader"), tCallLog{"DeleteVertexShader " + std::to_string(again)});
    EXPECT_EQ(own->GetHandle(), first);
}

TEST_F(ShaderTest, AMissingFileOrANameLeavingTheDataTreeIsTheFileLayersError)
{
    m_Tree.Write("outside.vso", Bytes(kValidTokens, 2));
    // Both names fail by exception, where a refused shader gives null and a warning line; hence
    // the empty warning log.
    for (const char* name : {"missing.vso", "../../../outside.vso"})
        EXPECT_THROW(cVertexShader::Load(kDeclaration, name), cFileException) << name;
    EXPECT_EQ(WarningLines(), "");
}
} // namespace
