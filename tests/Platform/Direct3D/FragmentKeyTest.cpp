// When texture stages need a fragment program rather than OpenGL's
// combiners.
#include "Platform/Direct3D/OpenGL/GLFragmentProgram.h"

#include <gtest/gtest.h>

namespace
{
// Checks which texture stages call for a fragment program, and that keys of different programs
// pack differently. Stage fills in the colour half of a stage, storing argument 0 first, and gives
// it a plain alpha half that selects diffuse. The tests place such stages in a key and pass it to
// GLStagesNeedProgram or compare its Packed form.
cGLFragmentKey::cStage Stage(uint32_t op, uint32_t arg1, uint32_t arg2, uint32_t arg0 = D3DTA_CURRENT,
                             uint32_t result = D3DTA_CURRENT)
{
    return {op, {arg0, arg1, arg2}, D3DTOP_SELECTARG1, {D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_CURRENT}, result};
}

TEST(cGLFragmentKey, OnlyTheSpecularColourAndTheTemporaryRegisterNeedAProgram)
{
    struct cCase
    {
        const char* name;
        cGLFragmentKey::cStage stage;
        bool program;
    };
    const cCase cases[] = {
        {"texture times diffuse", Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE), false},
        {"specular as argument 2", Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_SPECULAR), true},
        {"complemented specular", Stage(D3DTOP_SELECTARG1, D3DTA_SPECULAR | D3DTA_COMPLEMENT, D3DTA_DIFFUSE), true},
        {"specular where the operation does not look",
         Stage(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_SPECULAR, D3DTA_SPECULAR), false},
        {"the temporary register as argument 0",
         Stage(D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TEMP), true},
        {"a result into the temporary register",
         Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEMP), true},
    };
    for (const cCase& c : cases)
    {
        cGLFragmentKey key;
        // The case comes second, after a plain stage, so looking at the first stage alone would
        // not be enough.
        key.stages = {Stage(D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT), c.stage};
        EXPECT_EQ(GLStagesNeedProgram(key), c.program) << c.name;
    }

    // Alpha arguments count as well.
    cGLFragmentKey key;
    key.stages = {Stage(D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT)};
    // Modulate reads argument 2; under the SELECTARG1 that Stage sets, a specular colour there
    // would not count.
    key.stages[0].alphaOp = D3DTOP_MODULATE;
    key.stages[0].alphaArgs[2] = D3DTA_SPECULAR;
    EXPECT_TRUE(GLStagesNeedProgram(key));
}

TEST(cGLFragmentKey, KeysDifferWhenTheirProgramsDo)
{
    cGLFragmentKey a;
    a.stages = {Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_SPECULAR)};
    cGLFragmentKey b = a;
    EXPECT_EQ(a.Packed(), b.Packed());
    b.fogMode = D3DFOG_LINEAR;
    EXPECT_NE(a.Packed(), b.Packed());
    // Back to the equal key before each change, so every comparison differs in one field only.
    b = a;
    b.colourSum = true;
    EXPECT_NE(a.Packed(), b.Packed());
    b = a;
    b.stages[0].result = D3DTA_TEMP;
    EXPECT_NE(a.Packed(), b.Packed());
}
} // namespace
