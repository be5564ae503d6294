// The predefined passes: twenty material passes built in code when the
// program starts, for the drawings that have no material file (lines,
// screen quads, debug shapes, occlusion points, meshes without a material,
// weather, parts of the terrain and the effects). They live until the
// program ends; every user reaches the same objects.
#pragma once

class cMaterialPass;

enum ePredefinedPass : int
{
    ePredefinedDefaultMaterial,     // no colour, depth test always passes
    ePredefinedRedOnly,             // copies of the default material writing only these channels
    ePredefinedGreenOnly,
    ePredefinedBlueOnly,
    ePredefinedRedGreen,
    ePredefinedRedBlue,
    ePredefinedMeshDefault,         // mesh sections without a material
    ePredefinedTextureFactorLine,   // texture-factor colour, blended
    ePredefinedFadedTexture,        // texture faded by the texture factor's alpha
    ePredefinedScreen,              // vertex colour and alpha, no depth
    ePredefinedLine,                // vertex colour, depth-tested
    ePredefinedBlendedDiffuse,      // vertex colour and alpha, depth-tested, no depth writes
    ePredefinedDepthOnly,           // depth writes only
    ePredefinedTwoLayerAlphaTest,
    ePredefinedAdditiveAlphaTest,
    ePredefinedInverting,           // inverts what lies behind
    ePredefinedAdditiveTexture,
    ePredefinedAlphaTestedDiffuse,
    ePredefinedAlphaTestedScreen,
    ePredefinedTextureFactorTexture, // texture tinted by the texture factor
    kPredefinedPassCount
};

// The pass, made at start-up.
cMaterialPass& PredefinedPass(ePredefinedPass pass);
