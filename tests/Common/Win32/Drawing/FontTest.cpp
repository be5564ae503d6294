// Fonts on the recording device: which "Resolution" a description offers a
// back buffer, loading and its faults, and the glyph quads the two drawing
// operations send.
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/Texture.h"
#include "DrawingFixture.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes font files, page images and descriptions into the test's data tree, loads them as fonts
// and reads the quads their drawing sends to the recording device. MakeFont covers the usual case,
// and DrawnString clears the recording, draws one text and returns the result. Loaded fonts stay
// registered by name, so a test that rewrites a file under the same name calls FreeRegisteredFonts
// before loading again. Expected positions come from the 800 x 600 screen coordinates, scaled to
// the back buffer and moved by half a pixel.
constexpr int kPageWidth = 64;
constexpr int kPageHeight = 32;

class FontTest : public cDrawingFixture
{
protected:
    // A page of kPageWidth x kPageHeight and a font file of `glyphs` glyphs
    // from `firstCode`, glyph i the cell (4i, 0)-(4i + 3, 10), all on page 0.
    void WriteFontFile(const std::string& path, const std::string& page, int firstCode = 32, int glyphs = 64,
                       int lineHeight = 10)
    {
        WriteFile(page, Picture(kPageWidth, kPageHeight, 0xFFFFFFFF));
        // The font file names its page without a folder, since the description's Sourcedir
        // supplies it. With no slash in the path, rfind returns npos, adding 1 wraps to 0, and the
        // whole name is kept.
        const std::string pageName = page.substr(page.rfind('/') + 1);
        cFontFileBuilder file = cFontFileBuilder::Header().Int(1).Text(pageName).Int(12).Int(lineHeight);
        file.Int(firstCode).Int(glyphs);
        // Cells wrap at the page width, 16 to a row, so glyph 16 has the same cell as glyph 0 and
        // every rectangle stays inside the page.
        for (int i = 0; i < glyphs; ++i)
            file.Glyph(0, uint16_t(4 * i % kPageWidth), 0, uint16_t(4 * i % kPageWidth + 3), 10);
        WriteFile(path, file.bytes);
    }

    void WriteDescription(const std::string& text) { WriteFile("inf/fonts/test.inf", text); }

    static std::string Section(int xres, const std::string& file)
    {
        return "[Resolution]\r\n{\r\nXres = " + std::to_string(xres) + "\r\nFile = \"" + file +
               "\"\r\nSourcedir = \"fonts\"\r\n}\r\n";
    }

    // The usual test font: one section, 64 glyphs from code 32.
    std::unique_ptr<cFont> MakeFont(int firstCode = 32, int glyphs = 64)
    {
        // Both files must be in place before the constructor runs, because it loads the
        // description and the font it names.
        WriteFontFile("fonts/test.fnt", "fonts/test_0.tga", firstCode, glyphs);
        WriteDescription(Section(640, "test.fnt"));
        return std::make_unique<cFont>("inf/fonts/test.inf");
    }

    std::vector<cRecordedUserDraw> DrawnString(const cFont& font, const std::string& text, float x = 0,
                                               float y = 0)
    {
        // The result is a copy, so it stays valid after the next call clears the recording.
        Device().ClearUserDraws();
        // The length is passed explicitly, so the text ends where the string does, whatever bytes
        // it holds.
        cGfxApi::DrawString(font, CString(text.data(), int(text.size())), x, y, 0xFF112233);
        return UserDraws();
    }
};

TEST_F(FontTest, TheWidestResolutionThatFitsIsChosenElseTheFirst)
{
    struct cCase
    {
        unsigned backBufferWidth;
        std::vector<int> offered;
        int chosen; // index into offered; -1 for an empty font
    };
    // The first section is the starting choice, and a later one replaces it only if it is wider
    // and still fits. That is why 1024, 640, 800 on an 800-wide buffer keeps 1024, though two
    // others fit, while 1024, 640, 1280 on 1280 moves to the last. A width of 0 is never chosen,
    // so a lone 0 gives an empty font.
    const cCase cases[] = {
        {800, {640, 800, 1024}, 1},
        {600, {640, 800, 1024}, 0},
        {800, {1024, 640, 800}, 0},
        {1280, {1024, 640, 1280}, 2},
        {800, {0, 640}, 1},
        {800, {1024, 0}, 0},
        {800, {0}, -1},
        {800, {}, -1},
    };
    for (const cCase& c : cases)
    {
        // The fixture has already started a device, so it is shut down before one of the wanted
        // size is started.
        cGfxApi::Shutdown();
        StartDevice(c.backBufferWidth, 600);
        std::string description;
        for (size_t i = 0; i < c.offered.size(); ++i)
        {
            const std::string file = "f" + std::to_string(i) + ".fnt";
            // The line height 10 + i identifies the variant: a result of 12 means the third
            // section was loaded, and 0 means none.
            WriteFontFile("fonts/" + file, "fonts/f" + std::to_string(i) + "_0.tga", 32, 1, int(10 + i));
            description += Section(c.offered[i], file);
        }
        // Only "Resolution" sections offer a variant.
        WriteDescription(description + "[Other]\r\n{\r\nXres = 800\r\nFile = \"f0.fnt\"\r\n}\r\n");
        const cFont font("inf/fonts/test.inf");
        const int lineHeight = font.GetBaseFont()->GetLineHeight();
        EXPECT_EQ(lineHeight, c.chosen < 0 ? 0 : 10 + c.chosen) << c.backBufferWidth << " of " << c.offered.size();
        // All cases use one description name, so without this the next case would share the font
        // chosen here.
        FreeRegisteredFonts();
    }
}

TEST_F(FontTest, ALoadedFontHasGlyphRectanglesInItsPageAndA4R4G4B4Pages)
{
    const auto font = MakeFont();
    const cBaseFont& base = *font->GetBaseFont();
    ASSERT_EQ(base.GetPages().count, 1);
    const cTexture* page = base.GetPages()[0]->texture;
    EXPECT_EQ(page->GetFormat(), D3DFMT_A4R4G4B4);
    EXPECT_NE(page->GetDeviceTexture(), nullptr) << "uploaded";
    EXPECT_EQ(base.GetTextureWidth(), kPageWidth);
    ASSERT_EQ(base.GetGlyphs().count, 64);
    // Glyph 2 covers texels 8 to 11 across and 0 to 10 down. Dividing by the 64 x 32 page gives
    // left 0.125, right 0.171875 and bottom 0.3125.
    const FontGlyph& glyph = base.GetGlyphs()[2];
    EXPECT_FLOAT_EQ(glyph.left, 8.0f / kPageWidth);
    EXPECT_FLOAT_EQ(glyph.right, 11.0f / kPageWidth);
    EXPECT_FLOAT_EQ(glyph.bottom, 10.0f / kPageHeight);
    EXPECT_FLOAT_EQ(font->GetSpaceWidth(), 6.0f) << "half the size value";
    EXPECT_FLOAT_EQ(font->GetHeight(), 10.0f * 480.0f / 600.0f) << "scaled to the 640 x 480 back buffer";
    EXPECT_TRUE(base.IsKindOf(cBase::GetTag()));
    EXPECT_FALSE(font->IsKindOf(cBase::GetTag()));
    EXPECT_TRUE(font->IsKindOf(cFont::GetTag()));
}

TEST_F(FontTest, FontsOfOneNameShareTheirBaseUntilTheExitCleanUp)
{
    const auto first = MakeFont();
    // Built from the same name without writing the files again, so it must find the base the first
    // font registered.
    const cFont second("inf/fonts/test.inf");
    EXPECT_EQ(first->GetBaseFont(), second.GetBaseFont());
    EXPECT_EQ(FontFactory().GetRegistry().count, 1);
    EXPECT_EQ(&FontFactory(), &FontFactory());
    // A default-made font has no base at all and falls back to a fixed space width.
    const cFont unnamed;
    EXPECT_EQ(unnamed.GetBaseFont(), nullptr);
    EXPECT_FLOAT_EQ(unnamed.GetSpaceWidth(), cFont::kUnnamedSpaceWidth);
}

TEST_F(FontTest, WithoutSourcedirNamesAreRelativeToTheDataRoot)
{
    WriteFontFile("test.fnt", "test_0.tga");
    WriteDescription("[Resolution]\r\n{\r\nXres = 640\r\nFile = \"test.fnt\"\r\n}\r\n");
    const cFont font("inf/fonts/test.inf");
    EXPECT_EQ(font.GetBaseFont()->GetPages().count, 1);
}

TEST_F(FontTest, AWrongMagicGivesAnEmptyFontAndATruncatedFileKeepsItsGlyphsWithAWarning)
{
    WriteFile("fonts/test_0.tga", Picture(kPageWidth, kPageHeight));
    // Announces three glyphs but holds one, so the reader meets the end of the file inside the
    // glyph list.
    const std::string good =
        cFontFileBuilder::Header().Int(1).Text("test_0.tga").Int(12).Int(10).Int(32).Int(3).Glyph(0, 0, 0, 3, 10).bytes;
    WriteDescription(Section(640, "test.fnt"));

    // Only the four magic bytes change, so nothing but the magic can be what empties the font.
    // This case logs no warning, unlike the short file below.
    WriteFile("fonts/test.fnt", "IMFO" + good.substr(4));
    {
        const cFont font("inf/fonts/test.inf");
        EXPECT_EQ(font.GetBaseFont()->GetPages().count, 0);
        EXPECT_EQ(DrawnString(font, "!!!").size(), 0u);
    }
    EXPECT_EQ(Warnings(), "");
    // Needed before the good file is loaded under the same name; otherwise the second font would
    // share the empty base.
    FreeRegisteredFonts();

    WriteFile("fonts/test.fnt", good);
    const cFont font("inf/fonts/test.inf");
    EXPECT_EQ(font.GetBaseFont()->GetGlyphs().count, 1);
    EXPECT_EQ(Warnings(), "Font file fonts\\test.fnt ends before the data it announces; what it holds is kept\n");
    // The space is code 32, the file's first code, and so glyph 0; it is drawn as a quad like any
    // other character.
    EXPECT_EQ(DrawnString(font, " ").size(), 1u) << "the glyph it holds draws";
}

TEST_F(FontTest, GlyphsOnMissingPagesAndFontsWithoutPagesDrawNothing)
{
    WriteFile("fonts/test_0.tga", Picture(kPageWidth, kPageHeight));
    WriteDescription(Section(640, "test.fnt"));
    // A is glyph 0 on the only page. B is glyph 1 and names page 7, which does not exist, so it is
    // skipped without stopping the text.
    WriteFile("fonts/test.fnt", cFontFileBuilder::Header()
                                    .Int(1)
                                    .Text("test_0.tga")
                                    .Int(12)
                                    .Int(10)
                                    .Int(65)
                                    .Int(2)
                                    .Glyph(0, 0, 0, 3, 10)
                                    .Glyph(7, 0, 0, 3, 10)
                                    .bytes);
    {
        const cFont font("inf/fonts/test.inf");
        const auto draws = DrawnString(font, "AB");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].vertices.size(), 4 * sizeof(ScreenQuadVertex)) << "only A's quad";
    }
    FreeRegisteredFonts();
    // This file has a valid glyph but no pages, so its rectangle cannot be turned into texture
    // coordinates and stays 0.
    WriteFile("fonts/test.fnt",
              cFontFileBuilder::Header().Int(0).Int(12).Int(10).Int(65).Int(1).Glyph(0, 0, 0, 3, 10).bytes);
    const cFont font("inf/fonts/test.inf");
    EXPECT_EQ(font.GetBaseFont()->GetGlyphs()[0].right, 0.0f) << "no page size to divide by";
    EXPECT_EQ(DrawnString(font, "A").size(), 0u);
}

TEST_F(FontTest, FortyGlyphsGoInBatchesOf32And8)
{
    const auto font = MakeFont();
    log->clear();
    const auto draws = DrawnString(*font, std::string(40, 'A'));
    ASSERT_EQ(draws.size(), 2u);
    // Each glyph takes 4 vertices and 2 triangles: 32 glyphs give 128 and 64, the other 8 give 32
    // and 16. The last number is the vertex size in bytes.
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP"),
              (tCallLog{"DrawIndexedPrimitiveUP 4 0 128 64 101 28", "DrawIndexedPrimitiveUP 4 0 32 16 101 28"}));
    // Every quad is two triangles sharing the diagonal from its first to its third vertex, and the
    // next quad starts 4 vertices later.
    const std::vector<uint32_t> firstQuad(draws[0].indices.begin(), draws[0].indices.begin() + 12);
    EXPECT_EQ(firstQuad, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives, 80);
}

TEST_F(FontTest, TheEscapeByteMakesOneCodeOfTheNextTwoAndNeverReadsPastTheString)
{
    // The font covers codes 256 to 259, which a single byte cannot reach, so any quad here proves
    // that the escape was joined with its two bytes. Glyph 1 starts at texel 4.
    const auto font = MakeFont(256, 4);
    const auto wide = DrawnString(*font, "\xFF\x01\x02");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(wide[0], 0).u, 4.0f / kPageWidth) << "code 257 is glyph 1";
    FreeRegisteredFonts();
    const auto narrow = MakeFont();
    // One text ends right after the escape and the other after a single byte of the pair. Both
    // must draw the leading ! and nothing more.
    for (const std::string& text : {std::string("!\xFF"), std::string("!\xFF\x01")})
    {
        const auto draws = DrawnString(*narrow, text);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].vertices.size(), 4 * sizeof(ScreenQuadVertex)) << "the cut escape ends the string";
    }
}

TEST_F(FontTest, PositionsOfTheReferenceScreenLandOnPixelCentres)
{
    // Restarted at 1024 x 768 so that both axes scale by 1.28, a factor that would expose a
    // missing or doubled scaling.
    cGfxApi::Shutdown();
    StartDevice(1024, 768);
    const auto font = MakeFont();
    const auto byString = DrawnString(*font, "!!", 400, 300);
    ASSERT_EQ(byString.size(), 1u);
    const ScreenQuadVertex first = VertexOf<ScreenQuadVertex>(byString[0], 0);
    // 400 / 800 * 1024 = 512 and 300 / 600 * 768 = 384, each plus the half pixel.
    EXPECT_FLOAT_EQ(first.x, 512.5f);
    EXPECT_FLOAT_EQ(first.y, 384.5f);
    EXPECT_FLOAT_EQ(first.z, 0.9f);
    EXPECT_FLOAT_EQ(first.rhw, 0.5f);
    EXPECT_EQ(first.colour, 0xFF112233u);
    // Three texels scaled by 1.28 make 3.84 pixels. The gap to the next glyph depends on the page
    // width: 64 * 1.28 / 256 = 0.32.
    const float width = 3.0f * 1024.0f / 800.0f;
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(byString[0], 2).x, 512.5f + width);
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(byString[0], 2).y, 384.5f + 10.0f * 768.0f / 600.0f);
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(byString[0], 4).x, 512.5f + width + kPageWidth * 1.28f / 256.0f)
        << "the next glyph after the gap";
    // The space width stays in texels, half of size 12, even though the drawn glyphs are scaled.
    EXPECT_FLOAT_EQ(font->GetSpaceWidth(), 6.0f);

    // The third field is the key and DrawText is asked for key 1, so the second record must leave
    // no quad.
    const cTextGlyph records[] = {{33, 0xFF0000FF, 1, 400, 300}, {33, 0xFF00FF00, 0, 10, 20}};
    Device().ClearUserDraws();
    cGfxApi::DrawText(*font, records, 2, 1);
    ASSERT_EQ(UserDraws().size(), 1u);
    ASSERT_EQ(UserDraws()[0].vertices.size(), 4 * sizeof(ScreenQuadVertex)) << "only the key's records";
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(UserDraws()[0], 0).x, 512.5f);
}

TEST_F(FontTest, ANewBackBufferSizeRescalesAtTheNextDraw)
{
    const auto font = MakeFont();
    D3DPRESENT_PARAMETERS wider = cGfxApi::GetPresentParameters();
    wider.BackBufferWidth = 1600;
    wider.BackBufferHeight = 1200;
    // The reset comes after the font was made, so a scale computed once at loading would still be
    // the old one. On 1600 x 1200 everything doubles: x 100 becomes 200.5 and the 3-texel glyph is
    // 6 wide.
    cGfxApi::Reset(&wider);
    const auto draws = DrawnString(*font, "!", 100, 100);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(draws[0], 0).x, 200.5f);
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(draws[0], 1).x, 200.5f + 6.0f);
}

TEST_F(FontTest, TheTextRendererDrawsItsPlacedGlyphsInScreenPixelsThroughTheFontMaker)
{
    cGfxApi::Shutdown();
    StartDevice(1600, 1200);
    // Called only for the files it writes; the font itself is dropped at once and its base freed,
    // so the text renderer has to load through the font maker.
    MakeFont();
    FreeRegisteredFonts();
    // The maker and the screen size are static and shared by all texts, so they must be set before
    // a cText is constructed.
    cText::SetFontMaker(&MakeTextFont);
    cText::SetScreenSize(1600, 1200);
    // A font that cannot load raises its error; the font made before it is
    // ended on the way out (the sanitizer sees any left behind).
    WriteFile("inf/fonts.inf", "test = \"fonts/test.inf\"\r\nmissing = \"fonts/none.inf\"\r\n");
    // The good entry comes first in the list, so one font already exists when the missing one
    // raises its error.
    const std::string raised = ThrownMessage([] { cText{"inf/fonts.inf"}; });
    EXPECT_NE(raised.find("none.inf"), std::string::npos) << "raised: " << raised;

    WriteFile("inf/fonts.inf", "test = \"fonts/test.inf\"\r\n");
    cText text("inf/fonts.inf");
    // The text has its fonts by now, and clearing the maker keeps it from staying set for later
    // tests.
    cText::SetFontMaker(nullptr);
    ASSERT_EQ(text.GetFontCount(), 1);
    EXPECT_NE(text.GetFont(0), nullptr);
    EXPECT_FLOAT_EQ(text.GetFontHeight("test"), 20.0f) << "scaled: 10 texels on a 1200-line back buffer";

    Device().ClearUserDraws();
    // The position (10, 20) doubles to (20.5, 40.5), but the glyph stays 3 pixels wide and the
    // next one starts 4 further on, at 24.5.
    text.Format("!!", 10, 20, false, false, 0, 10000.0f);
    ASSERT_EQ(UserDraws().size(), 1u);
    // The layout places in pixels and measures in texels (3 + 1 a glyph).
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(UserDraws()[0], 0).x, 20.5f);
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(UserDraws()[0], 1).x, 23.5f);
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(UserDraws()[0], 4).x, 24.5f);
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(UserDraws()[0], 0).y, 40.5f);
    text.Format("!", 10, 20, true, false, 0, 10000.0f);
    // The recording was not cleared, so this text is draw 1. Here the position is taken as pixels,
    // 10.5, while the glyph doubles to 6.
    EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(UserDraws()[1], 1).x, 10.5f + 6.0f) << "raw: glyphs scaled";
}
} // namespace
