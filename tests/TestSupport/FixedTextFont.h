// A text font of fixed metrics for tests that lay text out without a
// graphics device: glyphs "!" .. "~", each 9 x 15 of a 256-unit texture
// (an advance of 10), a height of 16, all times `scale`. It draws nothing;
// a test that wants the glyph runs overrides DrawGlyphs.
#pragma once

#include "Common/System/TextFont.h"

class cFixedTextFont : public cTextFont
{
public:
    static constexpr float kTexture = 256.0f;

    explicit cFixedTextFont(int scale = 1) : m_Scale(scale) {}
    int GetFirstGlyph() const override { return 33; }
    int GetGlyphCount() const override { return 94; }
    cGlyphRect GetGlyphRect(int) const override
    {
        return {0.0f, 0.0f, 9.0f * float(m_Scale) / kTexture, 15.0f * float(m_Scale) / kTexture};
    }
    float GetTextureWidth() const override { return kTexture; }
    float GetTextureHeight() const override { return kTexture; }
    float GetHeight() const override { return 16.0f * float(m_Scale); }
    void SetMissingGlyphAdvance(float) override {}
    void SetScaled(bool) override {}
    void DrawGlyphs(const cTextGlyph*, int, int) override {}
    void DrawPlain(const CString&, float, float, uint32_t) override {}

private:
    int m_Scale;
};
