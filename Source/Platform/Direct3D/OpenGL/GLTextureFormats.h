// How the OpenGL backend hands each Direct3D texture format to OpenGL.
//
// Memory levels keep the format's own bytes; the conversion happens here,
// when a level is uploaded:
//  - the colour formats go as they are, OpenGL reading the packed words
//    itself (an X channel is ignored);
//  - the bump formats become signed normalised RGBA: (U, V, 1, 1) for V8U8,
//    (U, V, L, 1) for L6V5U5 and X8L8V8U8, as Direct3D samples them;
//  - DXT1 to DXT5 are decoded by our decoder into 32-bit pixels, unless the
//    context's S3TC path is on, which uploads the blocks as they are;
//  - depth formats get depth storage and no pixels.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

class cMemorySurface;

// Whether the depth storage OpenGL gets for a depth format has stencil bits.
bool GLHasStencil(D3DFORMAT format);

// Uploads one memory level into mip level `level` of the texture bound to
// GL_TEXTURE_2D. `s3tc`: OpenGL decodes DXT blocks itself.
void GLUploadLevel(cMemorySurface& surface, int level, bool s3tc);

// Whether this OpenGL decodes DXT blocks exactly as our decoder does: the
// S3TC extension is there and reference blocks of every mode (both DXT1
// modes, explicit alpha, both DXT5 alpha modes) come back from OpenGL
// pixel for pixel as we decode them. Needs a current context.
bool GLDecodesDxtAsWeDo();
