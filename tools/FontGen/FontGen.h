// Bitmap fonts for the game, rendered from a TrueType face with FreeType.
//
// A font is three kinds of file under the data tree: its description
// ("inf/fonts/<name>.inf", one "Resolution" section naming the font file),
// the font file ("fonts/<name>.fnt": the "INFO" header, the page names, the
// size value, line height, first code and one rectangle per glyph) and its
// pages ("fonts/<name>_<n>.tga": 256 x 256, 32 bits, white with the glyph
// coverage in alpha). Codes 32 to 255 are rendered as Windows-1252.
//
// A glyph's rectangle is one line high. The text renderer draws it at the
// pen and moves the pen on by its width plus one column, so the rectangle
// runs from the pen to one column short of where the face puts the next
// pen: letters stand as the face spaces them. Where the ink reaches further
// (left of the pen, or past the advance into the next letter's place, as
// small sizes do), the rectangle widens to hold it, and that letter is
// spaced by its ink instead: no ink is ever cut off. The same face and
// size give the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct cFontFile
{
    std::string name; // relative to the data tree, '/' separated
    std::vector<uint8_t> bytes;
};

struct cFontRequest
{
    std::string name;     // "sima"
    int pixelSize;        // FreeType's pixel size of the em
    int referenceWidth;   // the back-buffer width the font is made for ("Xres")
};

// The files of one font; throws std::runtime_error when the face cannot be read.
std::vector<cFontFile> GenerateFont(const std::string& facePath, const cFontRequest& request);

// The game's fonts.
std::vector<cFontRequest> GameFonts();
