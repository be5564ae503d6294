// cTextFont: what the formatted text (cText) needs of a font of the graphics
// layer, and the glyph record it hands back for drawing.
//
// The graphics layer's font implements this interface and installs a maker
// (cText::SetFontMaker) that builds a font from its description file; the
// text layout then measures glyphs through the glyph table and has the font
// draw whole runs of placed glyphs, so cText never touches the device.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>

// One placed glyph, as a font draws it.
struct cTextGlyph
{
    uint16_t code = 0;  // glyph code
    uint32_t color = 0; // bytes blue, green, red, opacity in memory
    int font = 0;       // index into the text's font list
    float x = 0.0f;     // screen position
    float y = 0.0f;
};

// A glyph's rectangle in its texture, each side a fraction of the texture.
struct cGlyphRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class cTextFont
{
public:
    virtual ~cTextFont() = default;

    // The glyph table: codes first .. first + count - 1.
    virtual int GetFirstGlyph() const = 0;
    virtual int GetGlyphCount() const = 0;
    // The rectangle of table entry `index` (0 .. count - 1).
    virtual cGlyphRect GetGlyphRect(int index) const = 0;
    // The glyph table's texture size, in the current (scaled or unscaled) metrics.
    virtual float GetTextureWidth() const = 0;
    virtual float GetTextureHeight() const = 0;
    // The font's current height value.
    virtual float GetHeight() const = 0;
    // How far the font's plain drawing moves for a character it has no glyph for.
    virtual void SetMissingGlyphAdvance(float advance) = 0;
    // Screen (scaled) or 800 x 600 reference (unscaled) metrics.
    virtual void SetScaled(bool scaled) = 0;
    // Draws `count` placed glyphs in their colours.
    virtual void DrawGlyphs(const cTextGlyph* glyphs, int count, int fontIndex) = 0;
    // Draws a text without codes at (x, y).
    virtual void DrawPlain(const CString& text, float x, float y, uint32_t color) = 0;
};

// Builds the font of a description file ("inf/" + the name in the font list);
// null when it cannot.
using tTextFontMaker = cTextFont* (*)(const CString& descriptionFile);
