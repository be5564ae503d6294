// Texture stages through the generated fragment programs: the specular
// colour as an argument, the temporary register and the result argument,
// and programs giving the combiners' very pixels where both can draw.
#include "GLPictures.h"

#include "Platform/Direct3D/OpenGL/GLDevice.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// The members lie in the order the vertex format kFvf fixes: position with rhw, diffuse, specular,
// one coordinate pair, 32 bytes in all. DrawPrimitiveUP is given sizeof(cVertex) as its stride, so
// a member moved or added here needs the same change in kFvf.
struct cVertex
{
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};
constexpr uint32_t kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

struct cStage
{
    // Cases fill these by position. The two defaults let a plain two-argument stage stop after
    // arg2, but a stage that names another result must spell out arg0 before it, even when its
    // operation reads no third argument.
    uint32_t op, arg1, arg2, arg0 = D3DTA_CURRENT, result = D3DTA_CURRENT;
};

class cCombiners : public cGLPictures
{
protected:
    void SetUp() override
    {
        // The states below go on top of the base set-up. With culling off the strip draws whatever
        // its winding, and with the depth test off a square drawn where an earlier one stood, at
        // the same depth 0.5, can't be rejected.
        cGLPictures::SetUp();
        cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }

    // Colour stages as given, alpha the diffuse alpha; the stage after the
    // last is switched off.
    static void SetStages(const std::vector<cStage>& stages)
    {
        for (size_t i = 0; i < stages.size(); ++i)
        {
            const int s = int(i);
            cGfxApi::SetTextureStageState(s, D3DTSS_COLOROP, stages[i].op);
            cGfxApi::SetTextureStageState(s, D3DTSS_COLORARG1, stages[i].arg1);
            cGfxApi::SetTextureStageState(s, D3DTSS_COLORARG2, stages[i].arg2);
            cGfxApi::SetTextureStageState(s, D3DTSS_COLORARG0, stages[i].arg0);
            cGfxApi::SetTextureStageState(s, D3DTSS_RESULTARG, stages[i].result);
            // Stage 0 multiplies the texture's alpha by the diffuse alpha and later stages hand
            // CURRENT on. SELECTARG1 doesn't read the second argument, so setting it for later
            // stages has no effect there.
            cGfxApi::SetTextureStageState(s, D3DTSS_ALPHAOP, i == 0 ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
            cGfxApi::SetTextureStageState(s, D3DTSS_ALPHAARG1, i == 0 ? D3DTA_TEXTURE : D3DTA_CURRENT);
            cGfxApi::SetTextureStageState(s, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        }
        // Stage states outlive a draw, so without this a shorter case would run on into a stage
        // left by a longer one: a two-stage case following a three-stage case would still add the
        // temporary register in stage 2.
        cGfxApi::SetTextureStageState(int(stages.size()), D3DTSS_COLOROP, D3DTOP_DISABLE);
        cGfxApi::SetTextureStageState(int(stages.size()), D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }

    // A 64 x 64 square at (x, 0), its corners of different colours. Its
    // edges lie between pixel centres, and so do the texel edges inside it:
    // no pixel samples on a border, where rounding could tip either way.
    static void DrawSquare(float x, D3DCOLOR diffuse, D3DCOLOR specular, bool gradient)
    {
        // Without the gradient the four corners share the diffuse colour, so one sample stands for
        // the square. With it the other three corners bring their own alphas, 0x80, 0xFF and 0x40,
        // which makes operations that depend on diffuse alpha vary across the picture.
        const D3DCOLOR corners[4] = {diffuse, gradient ? 0x80FF8000 : diffuse, gradient ? 0xFF0080FF : diffuse,
                                     gradient ? 0x4020C040 : diffuse};
        // Direct3D 8 puts pixel centres at whole coordinates, so the half-pixel shift covers
        // columns x to x + 63 exactly. Column x + c samples u = (c + 0.5) / 64; with 8 texels
        // across, column 7 reads texel 0 at 0.9375 and column 8 reads texel 1 at 1.0625.
        const float left = x - 0.5f, right = x + 63.5f, top = -0.5f, bottom = 63.5f;
        const cVertex quad[4] = {{left, top, 0.5f, 1, corners[0], specular, 0, 0},
                                 {right, top, 0.5f, 1, corners[1], specular, 1, 0},
                                 {left, bottom, 0.5f, 1, corners[2], specular, 0, 1},
                                 {right, bottom, 0.5f, 1, corners[3], specular, 1, 1}};
        cGfxApi::SetVertexShader(kFvf);
        cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cVertex));
    }

    // The 64 x 64 pixels of the square at (x, 0).
    static std::vector<D3DCOLOR> SquarePixels(int x)
    {
        // Pixels are stored row by row, so entry n is column n % 64 of row n / 64. Rows are
        // stepped by the pitch in bytes, which may exceed the visible width, and the top byte is
        // masked off so that colours alone are compared.
        std::vector<D3DCOLOR> pixels;
        cGfxApi::LockBackBuffer();
        uint8_t* bits = nullptr;
        int pitch = 0;
        if (cGfxApi::GetLockedBackBuffer(bits, pitch))
            for (int row = 0; row < 64; ++row)
                for (int column = x; column < x + 64; ++column)
                {
                    D3DCOLOR value;
                    std::memcpy(&value, bits + row * pitch + column * 4, 4);
                    pixels.push_back(value & 0x00FFFFFF);
                }
        cGfxApi::UnlockBackBuffer();
        return pixels;
    }
};

TEST_F(cCombiners, SpecularTemporaryAndResultArguments)
{
    constexpr D3DCOLOR kDiffuse = 0xFF604020, kSpecular = 0xFF2050A0, kFactor = 0xFF304080;
    cGfxApi::SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    const cRgb d = RgbOf(kDiffuse), s = RgbOf(kSpecular), f = RgbOf(kFactor);
    // Works out a colour channel by channel and limits it to 0..255, as the device saturates a
    // stage's result.
    auto each = [](auto rule)
    {
        cRgb out;
        for (int c = 0; c < 3; ++c)
            out[c] = std::clamp(rule(c), 0.0, 255.0);
        return out;
    };
    struct cCase
    {
        const char* name;
        std::vector<cStage> stages;
        bool specularSum;
        cRgb expected;
    };
    // The colours in numbers are d = (96, 64, 32), s = (32, 80, 160) and f = (48, 64, 128), so the
    // temporary-register sum is (144, 128, 160). In the third case nothing has written CURRENT
    // before stage 1 reads it, so it still holds the diffuse colour. In the last, red is (255 -
    // 32) * 96 / 255 + 32, about 116.
    const cCase cases[] = {
        {"the specular colour as an argument", {{D3DTOP_SELECTARG1, D3DTA_SPECULAR, D3DTA_DIFFUSE}}, false, s},
        {"a result kept in the temporary register and read two stages on",
         {{D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEMP},
          {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT},
          {D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TEMP}},
         false,
         each([&](int c) { return d[c] + f[c]; })},
        {"a result written to the temporary register leaves the current colour",
         {{D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_SPECULAR, D3DTA_CURRENT, D3DTA_TEMP},
          {D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEMP}},
         false,
         d},
        {"complemented specular, then the specular sum",
         {{D3DTOP_MODULATE, D3DTA_SPECULAR | D3DTA_COMPLEMENT, D3DTA_DIFFUSE}},
         true,
         each([&](int c) { return (255 - s[c]) * d[c] / 255 + s[c]; })},
    };
    int x = 0;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetStages(c.stages);
        // The specular sum is added after the last stage and is no part of the stage list, so it
        // is set for each case, also to switch it off again.
        cGfxApi::SetRenderState(D3DRS_SPECULARENABLE, c.specularSum);
        DrawSquare(float(x), kDiffuse, kSpecular, false);
        ExpectPixel(x + 32, 32, c.expected, 1.5);
        // Squares stand 80 pixels apart and start over at the left edge when the next would not
        // fit. Each is checked before the next is drawn, so drawing over an old one doesn't
        // disturb a result.
        x = x + 80 >= W ? 0 : x + 80;
    }
}

TEST_F(cCombiners, ProgramsGiveTheCombinersPixels)
{
    // A texture of varied texels and alphas.
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(cGfxApi::GetDevice()->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (uint32_t i = 0; i < 64; ++i)
    {
        // The multipliers are odd, so within a channel no two of the 64 texels share a value
        // modulo 256. Texel 0 has alpha 11, red 7, green 101 and blue 3; at texel 7 the alpha has
        // already wrapped, 7 * 37 + 11 = 270 giving 14.
        const D3DCOLOR texel = ((i * 37 + 11) & 0xFF) << 24 | ((i * 53 + 7) & 0xFF) << 16 |
                               ((i * 19 + 101) & 0xFF) << 8 | ((i * 71 + 3) & 0xFF);
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + (i / 8) * locked.Pitch + (i % 8) * 4, &texel, 4);
    }
    texture->UnlockRect(0);
    cTestTexture* buffer = new cTestTexture(texture);
    cGfxApi::SetTexture(0, buffer);
    cGfxApi::SetRenderState(D3DRS_TEXTUREFACTOR, 0xA0608030);
    // SquarePixels drops the alpha byte, so a difference in the alpha the stages produce would go
    // unseen. Blending by source alpha carries it into the colours that are compared.
    cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    cGfxApi::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    const uint32_t t = D3DTA_TEXTURE, dif = D3DTA_DIFFUSE, tf = D3DTA_TFACTOR;
    struct cCase
    {
        const char* name;
        std::vector<cStage> stages;
        // Steps a channel may differ by: adding two 8-bit values and taking
        // 0.5 away lands halfway between two steps, where the last bit of
        // the inputs' interpolation decides the rounding.
        int tolerance = 0;
    };
    // The fourth value of a stage is arg0: the multiply-and-add case gives factor + texture *
    // diffuse, and the lerp case weighs diffuse against factor by the texture's alpha. Tolerance
    // stays 0, meaning identical pixels, unless a case names its own.
    const cCase cases[] = {
        {"modulate", {{D3DTOP_MODULATE, t, dif}}},
        {"modulate 2x", {{D3DTOP_MODULATE2X, t, dif}}},
        {"add signed", {{D3DTOP_ADDSIGNED, t, dif}}, 1},
        {"add signed 2x", {{D3DTOP_ADDSIGNED2X, t, dif}}},
        {"subtract", {{D3DTOP_SUBTRACT, t, dif}}},
        {"add smooth", {{D3DTOP_ADDSMOOTH, t, dif}}},
        {"blend by texture alpha", {{D3DTOP_BLENDTEXTUREALPHA, t, dif}}},
        {"blend by diffuse alpha", {{D3DTOP_BLENDDIFFUSEALPHA, t, tf}}},
        {"blend premultiplied", {{D3DTOP_BLENDTEXTUREALPHAPM, t, dif}}},
        {"modulate alpha, add colour", {{D3DTOP_MODULATEALPHA_ADDCOLOR, t, dif}}},
        {"modulate inverse colour, add alpha", {{D3DTOP_MODULATEINVCOLOR_ADDALPHA, t, dif}}},
        {"dot product", {{D3DTOP_DOTPRODUCT3, t, dif}}},
        {"multiply and add", {{D3DTOP_MULTIPLYADD, t, dif, tf}}},
        {"lerp by replicated texture alpha", {{D3DTOP_LERP, dif, tf, t | D3DTA_ALPHAREPLICATE}}},
        {"two stages, complemented factor",
         {{D3DTOP_MODULATE, t, dif}, {D3DTOP_MODULATE4X, D3DTA_CURRENT, tf | D3DTA_COMPLEMENT}},
         1},
    };
    // The switch between the two paths belongs to cGLDevice and not to the Direct3D interface, so
    // this cast holds only while cGfxApi runs on the OpenGL device.
    auto* device = static_cast<cGLDevice*>(cGfxApi::GetDevice());
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetStages(c.stages);
        // The same stages and the same square are drawn twice with just the path switched, at
        // columns 0 and 80. Both are read back after the second draw; 64-pixel squares leave a gap
        // of 16 between them.
        device->UseFragmentProgramsAlways(false);
        DrawSquare(0, 0, 0x00000000, true);
        device->UseFragmentProgramsAlways(true);
        DrawSquare(80, 0, 0x00000000, true);
        const std::vector<D3DCOLOR> combiners = SquarePixels(0), programs = SquarePixels(80);
        // The three-iterator std::mismatch below walks the second range without knowing its end,
        // so equal sizes have to be settled first.
        ASSERT_EQ(combiners.size(), programs.size());
        auto near = [&](D3DCOLOR a, D3DCOLOR b)
        {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > c.tolerance)
                    return false;
            return true;
        };
        const auto differ = std::mismatch(combiners.begin(), combiners.end(), programs.begin(), near);
        // The streamed message is evaluated only on failure, when both iterators point at real
        // pixels. The position it prints counts row by row through the 64-pixel-wide square.
        EXPECT_TRUE(differ.first == combiners.end())
            << "first difference at pixel " << (differ.first - combiners.begin()) << std::hex << ": " << *differ.first
            << " against " << *differ.second;
        // Blending mixes a square with what lies beneath it, so both squares of the next case must
        // start from the plain background and not from this case's pictures.
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    }
    // The path switch is undone and the texture unbound before the buffer is deleted, so stage 0
    // isn't left pointing at a deleted object.
    device->UseFragmentProgramsAlways(false);
    cGfxApi::SetTexture(0, nullptr);
    delete buffer;
}
} // namespace
