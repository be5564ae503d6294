// Texture stages as a generated GLSL fragment program, for what OpenGL's
// texture combiners cannot express: the specular colour as an argument, the
// temporary register (D3DTA_TEMP) and a stage's result written there
// (D3DTSS_RESULTARG). The program does what the combiners do where both can
// (the same operations in the same order, each stage clamped to 0..1), then
// adds the specular colour when D3DRS_SPECULARENABLE is on and fogs, as
// OpenGL's fixed pipeline does after the combiners.
//
// Programs are made from a key packing the stage states they depend on;
// the texture factor is the uniform uFactor and stage i samples unit i.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <string>
#include <vector>

struct cGLFragmentKey
{
    struct cStage
    {
        uint32_t colourOp, colourArgs[3]; // arguments 0, 1, 2
        uint32_t alphaOp, alphaArgs[3];
        uint32_t result;
    };
    std::vector<cStage> stages; // the enabled stages, in order
    bool colourSum = false;     // add the specular colour
    uint32_t fogMode = D3DFOG_NONE;

    // The key as words, for caching.
    std::vector<uint32_t> Packed() const;
};

// Whether enabled stages need a fragment program: an argument they use
// reads the specular colour or the temporary register, or a stage writes
// its result to the temporary register.
bool GLStagesNeedProgram(const cGLFragmentKey& key);

std::string GLFragmentProgramText(const cGLFragmentKey& key);
