// Checking vs.1.1 token streams: every rule refuses its own malformed
// stream, and the device refuses it too.
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Direct3D/VertexDeclaration.h"
#include "Platform/Direct3D/VertexShaderCode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace VertexShaderTokens;

namespace
{
using tTokens = std::vector<uint32_t>;

// m4x4 oPos, v0, c0 / mov oD0, c4
const tTokens kTransform = {kVersion, eM4x4, Destination(eRasterOut, kOutPosition), Source(eInput, 0),
                            Source(eConst, 0), eMov, Destination(eAttributeOut, 0), Source(eConst, 4), kEnd};

// A shader of the version token, `body` and the end token.
tTokens Shader(const tTokens& body)
{
    tTokens tokens = {kVersion};
    tokens.insert(tokens.end(), body.begin(), body.end());
    tokens.push_back(kEnd);
    return tokens;
}

eShaderFault Check(const tTokens& tokens, cVertexShaderCode* code = nullptr)
{
    // The length is counted in tokens here, while the device further down takes bytes. A null
    // `code` serves the callers that only want the fault.
    return ParseVertexShaderCode(tokens.data(), tokens.size(), code);
}

TEST(cVertexShaderCode, ReadsAValidShader)
{
    cVertexShaderCode code;
    ASSERT_EQ(Check(kTransform, &code), eShaderFault::eNone);
    // The nine tokens make two instructions; the version and end tokens are not among them.
    ASSERT_EQ(code.instructions.size(), 2u);
    const cShaderInstruction& transform = code.instructions[0];
    EXPECT_EQ(transform.opcode, eM4x4);
    EXPECT_EQ(transform.destination.file, eRasterOut);
    EXPECT_EQ(transform.destination.mask, kWriteMaskAll);
    // Sources keep their order in the stream: v0 is sources[0], and c0, the first of the four
    // registers m4x4 reads, is sources[1].
    EXPECT_EQ(transform.sources[1].file, eConst);
    EXPECT_EQ(transform.sources[0].swizzle, kNoSwizzle);

    // Comments are skipped by their length, whatever they hold; the largest
    // legal program is 128 instructions; what follows the end is not read.
    const tTokens commented = Shader({Comment(2), kEnd, kParameterBit, eMov, Destination(eTemp, 0),
                                      Source(eConst, 95, 0x1B, true, true)});
    // The comment's two tokens are an end token and a bare parameter bit. Read as code, the first
    // would end the shader before its mov, so finding one instruction below proves that both were
    // skipped.
    EXPECT_EQ(Check(commented, &code), eShaderFault::eNone);
    ASSERT_EQ(code.instructions.size(), 1u);
    EXPECT_TRUE(code.instructions[0].sources[0].negate);
    EXPECT_TRUE(code.instructions[0].sources[0].relative);
    // This is the longest program accepted; the table below has the same stream with one more nop,
    // which is refused.
    EXPECT_EQ(Check(Shader(tTokens(128, eNop))), eShaderFault::eNone);
    tTokens trailing = kTransform;
    trailing.push_back(0xDEADBEEF);
    EXPECT_EQ(Check(trailing), eShaderFault::eNone);
}

// Two tests share these cases: the parser must report exactly `fault`, while the device only has
// to refuse the stream.
struct cMalformed
{
    const char* name;
    tTokens tokens;
    eShaderFault fault;
};

// One stream for every rule (some rules twice, for the forms they take).
std::vector<cMalformed> MalformedStreams()
{
    // Both operands are valid by themselves, so a stream built from them fails only for the rule
    // its row is about.
    const uint32_t r0 = Destination(eTemp, 0), v0 = Source(eInput, 0);
    tTokens noEnd = kTransform;
    noEnd.pop_back();
    // The registers end at v15, c95, r11 and oT7. A matrix counts all the registers it reads: m4x4
    // from c93 takes c93 to c96, one too many. The row where add writes a0 uses the legal mask x,
    // so the opcode alone is at fault, while a0.xy has the right opcode and a mask of 3. In the
    // short add, the end token stands where the second source belongs. The comment claims five
    // tokens when only the end token is left.
    return {
        {"another version", {0xFFFE0100, eMov, r0, v0, kEnd}, eShaderFault::eVersion},
        {"empty stream", {}, eShaderFault::eVersion},
        {"a pixel-shader opcode", Shader({18, r0, v0, v0, v0}), eShaderFault::eUnknownOpcode},
        {"reserved bits in an instruction", Shader({0x00010000 | eMov, r0, v0}), eShaderFault::eUnknownOpcode},
        {"a parameter short", Shader({eAdd, r0, v0}), eShaderFault::eMissingParameter},
        {"a parameter too many", Shader({eMov, r0, v0, v0}), eShaderFault::eExtraParameter},
        {"v16", Shader({eMov, r0, Source(eInput, 16)}), eShaderFault::eRegisterNumber},
        {"c96", Shader({eMov, r0, Source(eConst, 96)}), eShaderFault::eRegisterNumber},
        {"r12", Shader({eMov, Destination(eTemp, 12), v0}), eShaderFault::eRegisterNumber},
        {"oT8", Shader({eMov, Destination(eTexCoordOut, 8), v0}), eShaderFault::eRegisterNumber},
        {"a matrix past c95", Shader({eM4x4, r0, v0, Source(eConst, 93)}), eShaderFault::eRegisterNumber},
        {"writing an input", Shader({eMov, Destination(eInput, 0), v0}), eShaderFault::eRegisterUse},
        {"reading an output", Shader({eMov, r0, Source(eRasterOut, 0)}), eShaderFault::eRegisterUse},
        {"reading a0", Shader({eMov, r0, Source(eAddress, 0)}), eShaderFault::eRegisterUse},
        {"a0 written by add", Shader({eAdd, Destination(eAddress, 0, 1), v0, v0}), eShaderFault::eRegisterUse},
        {"register file 7", Shader({eMov, r0, kParameterBit | 7u << kRegisterTypeShift}), eShaderFault::eRegisterUse},
        {"relative temp", Shader({eMov, r0, Source(eTemp, 1, kNoSwizzle, false, true)}),
         eShaderFault::eRelativeAddress},
        {"relative destination", Shader({eMov, r0 | kRelativeBit, v0}), eShaderFault::eRelativeAddress},
        {"a bias modifier", Shader({eMov, r0, v0 | 2u << kModifierShift}), eShaderFault::eModifier},
        {"saturated destination", Shader({eMov, r0 | 1u << 20, v0}), eShaderFault::eModifier},
        {"empty write mask", Shader({eMov, Destination(eTemp, 0, 0), v0}), eShaderFault::eWriteMask},
        {"a0.xy", Shader({eMov, Destination(eAddress, 0, 3), v0}), eShaderFault::eWriteMask},
        {"129 instructions", Shader(tTokens(129, eNop)), eShaderFault::eTooLong},
        {"comment past the end", Shader({Comment(5)}), eShaderFault::eComment},
        {"no end token", noEnd, eShaderFault::eNoEnd},
    };
}

TEST(cVertexShaderCode, EveryRuleRefusesItsMalformedStream)
{
    // The exact fault is compared, so a stream refused for the wrong reason fails the test as
    // well.
    for (const cMalformed& c : MalformedStreams())
        EXPECT_EQ(Check(c.tokens), c.fault) << c.name;
}

TEST(cVertexShaderCode, TheRecordingDeviceRefusesMalformedStreamsWithoutAHandle)
{
    auto log = std::make_shared<tCallLog>();
    IDirect3D8* adapter = new cRecordingDirect3D({}, log);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = parameters.BackBufferHeight = 16;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(adapter->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), D3D_OK);
    // A valid declaration, feeding v0 from stream 0, so that a refusal below can only come from
    // the shader's tokens.
    const uint32_t declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END};
    auto create = [&](const tTokens& tokens, uint32_t bytes) {
        uint32_t handle = 0;
        const HRESULT result =
            device->CreateVertexShader(declaration, tokens.empty() ? nullptr : tokens.data(), &handle, 0, bytes);
        // The handle starts at zero and must become nonzero exactly when the creation succeeds; a
        // refused shader leaves none behind.
        EXPECT_EQ(handle != 0, SUCCEEDED(result));
        return result;
    };
    EXPECT_EQ(create(kTransform, uint32_t(kTransform.size() * 4)), D3D_OK);
    // Nine tokens are 36 bytes. With 32 the end token is still in memory but outside the length
    // given, so the device must keep to that length.
    EXPECT_EQ(create(kTransform, uint32_t(kTransform.size() * 4 - 4)), D3DERR_INVALIDCALL) << "end token cut off";
    for (const cMalformed& c : MalformedStreams())
    {
        // An empty stream would be passed as a null function, which in Direct3D 8 asks for the
        // fixed-function pipeline and is not a malformed shader.
        if (c.tokens.empty())
            continue;
        EXPECT_EQ(create(c.tokens, uint32_t(c.tokens.size() * 4)), D3DERR_INVALIDCALL) << c.name;
    }
    device->Release();
    adapter->Release();
}

TEST(cVertexDeclaration, MapsRegistersToStreamsAndOffsets)
{
    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Offsets add up within a stream: FLOAT3 takes 12 bytes and the skip two words of 4, which
    // puts v5 at 12 + 8 = 20. Naming stream 3 starts again at 0, and the 4 bytes of SHORT2 put v2
    // at 4. Registers need not come in order.
    std::vector<uint32_t> tokens = {D3DVSD_STREAM(0),
                                    D3DVSD_REG(0, D3DVSDT_FLOAT3),
                                    D3DVSD_SKIP(2),
                                    D3DVSD_REG(5, D3DVSDT_D3DCOLOR),
                                    D3DVSD_STREAM(3),
                                    D3DVSD_REG(7, D3DVSDT_SHORT2),
                                    D3DVSD_REG(2, D3DVSDT_UBYTE4),
                                    D3DVSD_CONST(10, 2)};
    // The declaration carries constants as the raw bits of their floats; converting the values to
    // integers would give other numbers.
    const auto* bits = reinterpret_cast<const uint32_t*>(constants);
    tokens.insert(tokens.end(), bits, bits + 8);
    tokens.push_back(D3DVSD_END);
    cVertexDeclaration declaration;
    ASSERT_TRUE(declaration.Read(tokens.data()));
    const auto& in = declaration.inputs;
    EXPECT_TRUE(in[0].fed && in[0].stream == 0 && in[0].offset == 0 && in[0].type == D3DVSDT_FLOAT3);
    EXPECT_TRUE(in[5].fed && in[5].stream == 0 && in[5].offset == 20);
    EXPECT_TRUE(in[7].fed && in[7].stream == 3 && in[7].offset == 0 && in[7].type == D3DVSDT_SHORT2);
    EXPECT_TRUE(in[2].fed && in[2].stream == 3 && in[2].offset == 4);
    // A register the declaration does not name stays unfed.
    EXPECT_FALSE(in[1].fed);
    // One constant token makes one entry, even for two registers: values[0] to [3] belong to c10
    // and [4] to [7] to c11, so values[7] is the last float.
    ASSERT_EQ(declaration.constants.size(), 1u);
    EXPECT_EQ(declaration.constants[0].first, 10u);
    EXPECT_EQ(declaration.constants[0].values[7], 8.0f);

    // Each row breaks one rule. The row past c95 brings all eight floats for its two registers and
    // an end token, so only the range, c95 and c96, is wrong. Read gets a pointer without a
    // length, so kMaxDeclarationTokens is what stops it when no end comes; the last row is exactly
    // that long, and reading further would leave the vector.
    const std::vector<std::vector<uint32_t>> malformed = {
        {D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END},                     // data before a stream
        {D3DVSD_STREAM(16), D3DVSD_END},                                 // stream 16
        {D3DVSD_STREAM(0), D3DVSD_REG(16, D3DVSDT_FLOAT3), D3DVSD_END},  // v16
        {D3DVSD_STREAM(0), D3DVSD_REG(0, 8), D3DVSD_END},                // data type 8
        {D3DVSD_STREAM(0), D3DVSD_CONST(95, 2), 0, 0, 0, 0, 0, 0, 0, 0, D3DVSD_END}, // past c95
        std::vector<uint32_t>(cVertexDeclaration::kMaxDeclarationTokens, D3DVSD_NOP), // no end
    };
    // A new declaration for each row keeps one failed read from affecting the next.
    for (const auto& bad : malformed)
        EXPECT_FALSE(cVertexDeclaration().Read(bad.data())) << "declaration of " << bad.size() << " tokens";
}
} // namespace
