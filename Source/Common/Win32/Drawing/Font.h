// Bitmap fonts: cBaseFont, one loaded font shared by name, and cFont, the
// light handle the text renderer (cText) keeps and draws through.
//
// A font is described by a small .inf file offering it in several
// resolutions ("Resolution" sections: "Xres", "File", "Material",
// "Sourcedir"); the variant made for the widest back buffer that still fits
// is loaded from its font file (FontFile.h): page textures, each drawn
// through its own material, and one rectangle per glyph code. Glyphs are
// drawn as pre-transformed quads, batched per page, 32 glyphs a batch.
//
// Base fonts are made by the first cFont of their name and registered in
// FontFactory; nothing lowers their reference count, so they stay
// registered until the exit clean-up frees them.
//
//     cFont font("inf/fonts/sima.inf");
//     cGfxApi::DrawString(font, "Fps: 60", 10, 10, 0xFFFFFF00);
#pragma once

#include "Common/Scene/Roots/Base.h"
#include "Common/System/Array.h"
#include "Common/System/Factory.h"
#include "Common/System/TextFont.h"
#include "Common/Win32/ScreenQuad.h"

#include <cstdint>

class cMaterial;
class cTexture;

// A glyph's page and its rectangle in texture coordinates (texels divided
// by the page's size).
struct FontGlyph
{
    int32_t page;
    float left, top, right, bottom;
};

// A page texture, the material it is drawn with (owned) and the glyph quads
// of the batch being built.
struct FontPage
{
    cTexture* texture = nullptr; // one reference held
    cMaterial* material = nullptr;
    tArray<ScreenQuadVertex> vertices;
};

class cBaseFont : public cBase
{
    DECLARE_TAGS(cBaseFont, cBase);

public:
    // The default material of a "Resolution" section without "Material".
    static constexpr const char* kDefaultMaterial = "shaders/materials/font.mat";

    // Loads the font of the description file `name`. A description without
    // a usable section or a font file with the wrong magic gives an empty
    // font; a missing file throws the file layer's error.
    explicit cBaseFont(const CString& name);
    ~cBaseFont() override;

    // When the back buffer changed size since the last check, the scale
    // factors follow it.
    void CheckScale();

    int GetFirstCode() const { return m_FirstCode; }
    int GetLineHeight() const { return m_LineHeight; }
    int GetSizeValue() const { return m_SizeValue; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    float GetScaledTextureWidth() const { return m_ScaledTextureWidth; }
    float GetScaledTextureHeight() const { return m_ScaledTextureHeight; }
    float GetScaledLineHeight() const { return m_ScaledLineHeight; }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    const tArray<FontGlyph>& GetGlyphs() const { return m_Glyphs; }
    const tArray<FontPage*>& GetPages() const { return m_Pages; }
    // The glyph of a code, null when the font has none or its page is missing.
    const FontGlyph* FindGlyph(int code) const;

private:
    void Load();
    void LoadFontFile(const CString& sourceDir, const CString& file, const CString& material);
    void AddPage(const CString& textureName, const CString& material);
    void Scale();
    void FreePages();

    int32_t m_ScaleWidth = 0, m_ScaleHeight = 0;
    int32_t m_TextureWidth = 0, m_TextureHeight = 0;
    float m_ScaledTextureWidth = 0, m_ScaledTextureHeight = 0;
    float m_ScaleX = 0, m_ScaleY = 0;
    float m_ScaledLineHeight = 0;
    int32_t m_FirstCode = 0;
    int32_t m_LineHeight = 0;
    int32_t m_GlyphCount = 0;
    int32_t m_SizeValue = 0;
    int32_t m_SeenWidth = 0, m_SeenHeight = 0;
    tArray<FontGlyph> m_Glyphs;
    tArray<FontPage*> m_Pages; // owned
};

// The program's font definitions by description name.
tFactory<cBaseFont, CString>& FontFactory();
// Frees every base font still registered (the exit clean-up's work).
void FreeRegisteredFonts();

class cFont : public cRoot, public cTextFont
{
    DECLARE_TAGS(cFont, cRoot);

public:
    // The space width of a font made without a name.
    static constexpr float kUnnamedSpaceWidth = 10.0f;

    // The base font registered under the name, made and registered first
    // when there is none; an empty name makes a font without one.
    explicit cFont(const CString& name = CString());
    // A base font whose count has dropped to 0 is unregistered and deleted.
    ~cFont() override;
    cFont(const cFont&) = delete;
    cFont& operator=(const cFont&) = delete;

    cBaseFont* GetBaseFont() const { return m_BaseFont; }
    float GetSpaceWidth() const { return m_SpaceWidth; }
    // Scaled (1, the default): metrics and glyph quads follow the back
    // buffer; unscaled: they are in texels, the 800 x 600 reference size.
    virtual uint8_t* GetScaledFlag() { return &m_Scaled; }
    bool IsScaled() const { return m_Scaled != 0; }

    // ---------------------------------------------------------- cTextFont
    int GetFirstGlyph() const override;
    int GetGlyphCount() const override;
    cGlyphRect GetGlyphRect(int index) const override;
    float GetTextureWidth() const override;
    float GetTextureHeight() const override;
    float GetHeight() const override;
    // The advance of a code without a glyph is the space width.
    void SetMissingGlyphAdvance(float advance) override { m_SpaceWidth = advance; }
    void SetScaled(bool scaled) override { m_Scaled = scaled ? 1 : 0; }
    // The text renderer's glyphs are placed in screen pixels already.
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int fontIndex) override;
    void DrawPlain(const CString& text, float x, float y, uint32_t color) override;

private:
    cBaseFont* m_BaseFont = nullptr;
    int32_t m_Unused = 0;
    float m_SpaceWidth = kUnnamedSpaceWidth;
    uint8_t m_Scaled = 1;
};

// The font maker of the text renderer: a cFont of the description. One that
// cannot be loaded raises its error; in the editor form it is told once and
// the maker answers null.
cTextFont* MakeTextFont(const CString& descriptionFile);
