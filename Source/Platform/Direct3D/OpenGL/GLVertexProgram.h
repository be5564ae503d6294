// A checked vs.1.1 vertex shader as the text of a GLSL vertex program
// (version 1.20, compatibility) that feeds OpenGL's fixed-function fragment
// stage, or one of our fragment programs, as Direct3D's pixel pipeline is
// fed:
//  - inputs v0 to v15 are the attributes at locations 0 to 15; registers
//    the declaration does not feed read (0, 0, 0, 1);
//  - constants are the uniform array c[96]; a relative read outside c0 to
//    c95 gives (0, 0, 0, 0);
//  - oPos goes through uClipMap, the device's map of Direct3D's clip space
//    onto OpenGL's (depth range, and upside down for texture targets), as
//    the fixed pipeline's positions do;
//  - oD0 and oD1 become the primary and secondary colours (oD0 is white and
//    oD1 black when not written), oT0 to oT7 the texture coordinates,
//    oPts the point size;
//  - the fog coordinate is 1 - oFog.x while uShaderFog is 1 (the device then
//    sets linear fog from 0 to 1, so the fog factor is oFog.x), else the
//    clip-space w, Direct3D's depth for fog computed per pixel.
#pragma once

#include <string>

struct cVertexShaderCode;

// The attribute name of input register `reg`, for binding its location.
std::string GLVertexAttributeName(int reg);

struct cGLVertexProgramText
{
    std::string text;
    bool writesFog = false;
    bool writesPointSize = false;
};

cGLVertexProgramText GLVertexProgramText(const cVertexShaderCode& code);
