// Glyph quads of a font, batched per page: cGfxApi::DrawText and
// cGfxApi::DrawString, and the text renderer's drawing through cFont.
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/GfxApi.h"

#include <array>

namespace
{
// A page is drawn once it holds this many vertices (32 glyphs).
constexpr int kBatchVertices = 128;
constexpr int kBatchQuads = kBatchVertices / 4;
constexpr float kGlyphZ = 0.9f;
constexpr float kGlyphRhw = 0.5f;
// Positions are moved half a pixel so that texel centres fall on pixel centres.
constexpr float kPixelCentre = 0.5f;
// DrawString leaves this part of the page's width between two glyphs.
constexpr float kStringGap = 1.0f / 256.0f;
// The byte that makes the next two bytes one 14-bit glyph code.
constexpr unsigned char kWideEscape = 0xFF;

// Quad q of a batch: 4q, 4q+1, 4q+2 and 4q, 4q+2, 4q+3.
const std::array<uint16_t, kBatchQuads * 6>& FontQuadIndices()
{
    static const std::array<uint16_t, kBatchQuads * 6> s_Indices = [] {
        std::array<uint16_t, kBatchQuads * 6> indices{};
        for (int q = 0; q < kBatchQuads; ++q)
        {
            const uint16_t b = uint16_t(4 * q);
            const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
            for (int i = 0; i < 6; ++i)
                indices[size_t(6 * q + i)] = quad[i];
        }
        return indices;
    }();
    return s_Indices;
}

// One drawing of a font: quads collected per page, a page drawn (with every
// other page) as soon as it is full, the rest at the end.
class cGlyphBatch
{
public:
    explicit cGlyphBatch(const cFont& font) : m_Base(*font.GetBaseFont())
    {
        m_Base.CheckScale();
        const bool scaled = font.IsScaled();
        m_TextureWidth = scaled ? m_Base.GetScaledTextureWidth() : float(m_Base.GetTextureWidth());
        m_LineHeight = scaled ? m_Base.GetScaledLineHeight() : float(m_Base.GetLineHeight());
        m_SizeScaleX = scaled ? m_Base.GetScaleX() : 1.0f;
        Empty();
    }
    ~cGlyphBatch() { Flush(); }
    cGlyphBatch(const cGlyphBatch&) = delete;
    cGlyphBatch& operator=(const cGlyphBatch&) = delete;

    cBaseFont& Base() const { return m_Base; }
    float GlyphWidth(const FontGlyph& glyph) const { return (glyph.right - glyph.left) * m_TextureWidth; }
    float Gap() const { return m_TextureWidth * kStringGap; }
    float SizeScaleX() const { return m_SizeScaleX; }

    void Add(const FontGlyph& glyph, float x, float y, uint32_t colour)
    {
        const float w = GlyphWidth(glyph);
        const float h = m_LineHeight;
        tArray<ScreenQuadVertex>& vertices = m_Base.GetPages()[glyph.page]->vertices;
        vertices.Add({x, y, kGlyphZ, kGlyphRhw, colour, glyph.left, glyph.top});
        vertices.Add({x + w, y, kGlyphZ, kGlyphRhw, colour, glyph.right, glyph.top});
        vertices.Add({x + w, y + h, kGlyphZ, kGlyphRhw, colour, glyph.right, glyph.bottom});
        vertices.Add({x, y + h, kGlyphZ, kGlyphRhw, colour, glyph.left, glyph.bottom});
        if (vertices.count >= kBatchVertices)
            Flush();
    }

private:
    void Empty()
    {
        for (FontPage* page : m_Base.GetPages())
            page->vertices.SetCount(0);
    }

    void Flush()
    {
        cGfxApi::SetVertexShader(kScreenQuadFormat);
        for (FontPage* page : m_Base.GetPages())
        {
            const int n = page->vertices.count;
            if (n == 0)
                continue;
            page->material->GetPass(0).Apply();
            cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, uint32_t(n), uint32_t(n / 2),
                                            FontQuadIndices().data(), D3DFMT_INDEX16, page->vertices.data,
                                            sizeof(ScreenQuadVertex));
        }
        Empty();
    }

    cBaseFont& m_Base;
    float m_TextureWidth = 0;
    float m_LineHeight = 0;
    float m_SizeScaleX = 1;
};

// The records of font index `key`, each placed at its position times the scale.
void DrawGlyphRecords(const cFont& font, const cTextGlyph* glyphs, int count, int key, float scaleX, float scaleY)
{
    if (!font.GetBaseFont())
        return;
    cGlyphBatch batch(font);
    for (int i = 0; i < count; ++i)
    {
        const cTextGlyph& record = glyphs[i];
        if (record.font != key)
            continue;
        if (const FontGlyph* glyph = batch.Base().FindGlyph(record.code))
            batch.Add(*glyph, scaleX * record.x + kPixelCentre, scaleY * record.y + kPixelCentre, record.color);
    }
}

// The glyph code at `p`, which moves past it; false at an escape that the
// text ends before its two bytes.
bool NextCode(const CString& text, int& p, int& code)
{
    const unsigned char c = static_cast<unsigned char>(text[p]);
    ++p;
    if (c != kWideEscape)
    {
        code = c;
        return true;
    }
    if (p + 2 > text.GetLength())
        return false;
    const unsigned b1 = static_cast<unsigned char>(text[p]), b2 = static_cast<unsigned char>(text[p + 1]);
    p += 2;
    code = int((b2 & 0x7F) * 128 + (b1 & 0x7F));
    return true;
}
} // namespace

void cGfxApi::DrawText(const cFont& font, const cTextGlyph* glyphs, int count, int key)
{
    if (font.GetBaseFont())
        font.GetBaseFont()->CheckScale();
    const cBaseFont* base = font.GetBaseFont();
    DrawGlyphRecords(font, glyphs, count, key, base ? base->GetScaleX() : 1.0f, base ? base->GetScaleY() : 1.0f);
}

void cGfxApi::DrawString(const cFont& font, const CString& text, float x, float y, uint32_t colour)
{
    if (!font.GetBaseFont())
        return;
    cGlyphBatch batch(font);
    float penX = batch.Base().GetScaleX() * x + kPixelCentre;
    const float penY = batch.Base().GetScaleY() * y + kPixelCentre;
    int code = 0;
    for (int p = 0; p < text.GetLength() && NextCode(text, p, code);)
    {
        if (const FontGlyph* glyph = batch.Base().FindGlyph(code))
        {
            batch.Add(*glyph, penX, penY, colour);
            penX += batch.GlyphWidth(*glyph) + batch.Gap();
        }
        else
            penX += font.GetSpaceWidth() * batch.SizeScaleX();
    }
}

void cFont::DrawGlyphs(const cTextGlyph* glyphs, int count, int fontIndex)
{
    DrawGlyphRecords(*this, glyphs, count, fontIndex, 1.0f, 1.0f);
}

void cFont::DrawPlain(const CString& text, float x, float y, uint32_t color)
{
    cGfxApi::DrawString(*this, text, x, y, color);
}
