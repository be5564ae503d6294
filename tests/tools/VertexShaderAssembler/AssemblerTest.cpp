// The vs.1.1 assembler: its tokens, its errors, and text and tokens going
// round through the disassembler unchanged.
#include "VertexShaderAssembler/Assembler.h"

#include "Platform/Direct3D/VertexShaderCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace VertexShaderTokens;

namespace
{
// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. After a
// failure the caller therefore goes on with whatever tokens were written, and its own comparison
// may fail as well.
std::vector<uint32_t> Assemble(const std::string& text)
{
    std::vector<uint32_t> tokens;
    cAssemblyError error;
    EXPECT_TRUE(AssembleVertexShader(text, tokens, error)) << "line " << error.line << ": " << error.message;
    return tokens;
}

TEST(cVertexShaderAssembler, WritesTheTokensOfEachForm)
{
    // The text departs from the disassembler's form on purpose: upper-case names, both comment
    // styles, a blank line, spaces inside brackets, colour letters in a mask, and the address
    // register before or after the offset.
    const std::vector<uint32_t> tokens = Assemble("vs.1.1 ; the transform\n"
                                                  "M4X4 oPos, v0, c0\n"
                                                  "\n"
                                                  "// colour\n"
                                                  "mov oD0, c4\n"
                                                  "mov a0.x, r1.y\n"
                                                  "add r2.xw, -c[a0.x + 7].zyx, v3.w\n"
                                                  "mul oT3.rg, c[ 2 + a0.x ], c[5]\n");
    // A write mask has one bit a component, x lowest, so .xw is 1 + 8 = 0x9 and .rg, read as .xy,
    // is 0x3. A swizzle has two bits a component, x lowest, and a short one repeats its last
    // letter: .zyx becomes z y x x, 2 + (1 << 2) = 0x06, and .w becomes 0xFF. The last two
    // arguments of Source mark negation and relative addressing.
    const std::vector<uint32_t> expected = {
        kVersion,
        eM4x4, Destination(eRasterOut, kOutPosition), Source(eInput, 0), Source(eConst, 0),
        eMov, Destination(eAttributeOut, 0), Source(eConst, 4),
        eMov, Destination(eAddress, 0, 1), Source(eTemp, 1, 0x55), // y y y y
        eAdd, Destination(eTemp, 2, 0x9), Source(eConst, 7, 0x06, true, true), // z y x x
        Source(eInput, 3, 0xFF),
        eMul, Destination(eTexCoordOut, 3, 0x3), Source(eConst, 2, kNoSwizzle, false, true), Source(eConst, 5),
        kEnd};
    EXPECT_EQ(tokens, expected);
    // The equality above only proves the encoding expected here; this has the token parser accept
    // the same stream.
    EXPECT_EQ(ParseVertexShaderCode(tokens.data(), tokens.size(), nullptr), eShaderFault::eNone);
}

TEST(cVertexShaderAssembler, TextAndTokensGoRoundUnchanged)
{
    // In the disassembler's own form, every instruction once.
    const std::string text = "vs.1.1\n"
                             "nop\n"
                             "mov r0, v0\n"
                             "add r1.xyz, r0, -c1\n"
                             "sub r2.w, r1.x, c[a0.x + 3].wzyx\n"
                             "mad r3, r0, c2, r1\n"
                             "mul r4.xy, v1, c[a0.x]\n"
                             "rcp r5.x, r4.y\n"
                             "rsq r5.y, r4.x\n"
                             "dp3 r6.x, v3, c10\n"
                             "dp4 r6.y, v0, c11\n"
                             "min r7, r0, r1\n"
                             "max r7, r7, -r2\n"
                             "slt r8, r0, c12\n"
                             "sge r8, r0, c12\n"
                             "exp r9.x, r0.w\n"
                             "log r9.y, r0.z\n"
                             "lit r10, r9\n"
                             "dst r10, r9, r8\n"
                             "frc r11.xy, r0\n"
                             "m4x4 oPos, v0, c0\n"
                             "m4x3 r0.xyz, v0, c4\n"
                             "m3x4 r1, v3, c7\n"
                             "m3x3 r2.xyz, v3, c11\n"
                             "m3x2 oT0.xy, v7, c14\n"
                             "expp r3, r0.x\n"
                             "logp r3, r0.y\n"
                             "mov a0.x, r3.z\n"
                             "mov oD0, c[a0.x + 95]\n"
                             "mov oD1, v5.zyxw\n"
                             "mov oFog.x, r0.w\n"
                             "mov oPts.x, c20.z\n"
                             "mov oT7, v14\n";
    // The text has to match the disassembler's spelling exactly, down to lower case, single spaces
    // and c[a0.x] without a zero offset, because it is compared as a whole string below.
    const std::vector<uint32_t> tokens = Assemble(text);
    EXPECT_EQ(ParseVertexShaderCode(tokens.data(), tokens.size(), nullptr), eShaderFault::eNone);
    EXPECT_EQ(DisassembleVertexShader(tokens), text);
    // If only the spelling of the text changed, the comparison above would fail while this one
    // could still show that no token was lost.
    EXPECT_EQ(Assemble(DisassembleVertexShader(tokens)), tokens);

    // Comments in a stream are left out of the text.
    std::vector<uint32_t> commented = tokens;
    // The comment goes in after the version token, which must stay first. Its length of 2 covers
    // the two words behind it, so the disassembler has to step over them and not read them as
    // instructions.
    commented.insert(commented.begin() + 1, {Comment(2), 0x12345678, 0x9ABCDEF0});
    EXPECT_EQ(DisassembleVertexShader(commented), text);
}

TEST(cVertexShaderAssembler, ReportsTheLineAndTheFault)
{
    struct cCase
    {
        const char* text;
        int line;
        const char* message;
    };
    // The cases fix the limits as well as the wording: temporaries end at r11 and constants at
    // c95, a mask must keep the order xyzw, and a swizzle has at most four letters. Text with no
    // statement at all is reported at its last line, 2 for the second case.
    const cCase cases[] = {
        {"mov r0, v0\n", 1, "the shader must begin with vs.1.1"},
        {"\n; nothing\n", 2, "the shader must begin with vs.1.1"},
        {"vs.1.1\nlrp r0, v0, v1, v2\n", 2, "unknown instruction \"lrp\""},
        {"vs.1.1\nmov r0\n", 2, "mov takes 2 operands"},
        {"vs.1.1\nmov r0, x3\n", 2, "unknown register \"x3\""},
        {"vs.1.1\nmov r12, v0\n", 2, "register \"r12\" does not exist in vs.1.1"},
        {"vs.1.1\n\nmov r0, c96\n", 3, "register \"c96\" does not exist in vs.1.1"},
        {"vs.1.1\nmov r0.yx, v0\n", 2, "bad write mask \"yx\""},
        {"vs.1.1\nmov r0, v0.xyzwx\n", 2, "bad swizzle \"xyzwx\""},
        {"vs.1.1\nmov r0, v0.q\n", 2, "bad swizzle \"q\""},
        {"vs.1.1\nmov c[a0.x + 1], v0\n", 2, "a destination cannot be addressed relatively"},
        {"vs.1.1\nmov r0, c[a0.y]\n", 2, "unknown register \"c[a0.y]\""},
    };
    for (const cCase& c : cases)
    {
        std::vector<uint32_t> tokens;
        cAssemblyError error;
        EXPECT_FALSE(AssembleVertexShader(c.text, tokens, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
    }
    std::string tooLong = "vs.1.1\n";
    for (int i = 0; i < 129; ++i)
        tooLong += "nop\n";
    std::vector<uint32_t> tokens;
    cAssemblyError error;
    EXPECT_FALSE(AssembleVertexShader(tooLong, tokens, error));
    EXPECT_EQ(error.line, 130);
}
} // namespace

namespace
{
// Binary mode keeps the token bytes free of newline translation. A file that cannot be opened
// reads as an empty string, so a missing .vso shows up as a difference below.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(cVertexShaderAssembler, BundledTokenFilesAreTheirTextsAssembled)
{
    // The build writes NAME.vso from NAME.vsh; both are committed.
    const std::filesystem::path folder = VANTREL_VERTEX_SHADERS;
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no bundled vertex shaders";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::filesystem::path path = entry.path();
        // The check runs both ways: a token file needs a text beside it, and each text is
        // assembled and compared with its token file.
        if (path.extension() == ".vso")
        {
            // replace_extension changes the path it is called on, so it works on a copy.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path).replace_extension(".vsh")))
                << path << " has no text";
            continue;
        }
        if (path.extension() != ".vsh")
            continue;
        std::vector<uint32_t> tokens;
        cAssemblyError error;
        // A text that does not assemble ends the whole test here, leaving the remaining files of
        // the folder unchecked.
        ASSERT_TRUE(AssembleVertexShader(ReadAll(path), tokens, error)) << path << "(" << error.line << ")";
        std::string bytes;
        // Each token contributes its four bytes in the machine's own order, so the comparison
        // holds where that order is the one the files were written in.
        for (uint32_t token : tokens)
            bytes.append(reinterpret_cast<const char*>(&token), 4);
        EXPECT_EQ(ReadAll(std::filesystem::path(path).replace_extension(".vso")), bytes)
            << path << " and its token file differ: build the vertex_shaders target";
    }
}
} // namespace
