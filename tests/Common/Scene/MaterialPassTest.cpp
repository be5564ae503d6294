// Material passes on the recording device: what Apply sends, and what
// copies share.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/PassObject.h"
#include "Common/Win32/Shader.h"
#include "Common/Win32/Texture.h"
#include "DeviceLines.h"
#include "MaterialFixture.h"

#include <vector>

namespace
{
// Checks what a material pass sends to the device, by applying passes to a recording device and
// comparing the lines it logged. A test sets up a pass, calls Apply and picks lines from the
// shared `log` with StageCalls, RenderStateCalls or Calls; the lists are compared in order, so the
// order of sending counts too. Render and stage states are cached, and a value the device already
// holds is not sent again. A test therefore restarts the device when it needs the full set of
// lines, and clears the log when it looks for what a further Apply adds.
class MaterialPassTest : public cMaterialFixture
{
protected:
    // The lines of stage `stage` for the given stage states.
    tCallLog StageCalls(int stage, std::initializer_list<D3DTEXTURESTAGESTATETYPE> types) const
    {
        // The log is walked in the outer loop, so the result has the order of sending, not the
        // order of `types`.
        tCallLog found;
        for (const std::string& line : *log)
            for (D3DTEXTURESTAGESTATETYPE type : types)
            {
                // The closing space keeps numbers apart: without it, state 1 would also match the
                // lines of states 10 to 19.
                const std::string prefix = "SetTextureStageState " + std::to_string(stage) + " " +
                                           std::to_string(unsigned(type)) + " ";
                if (line.compare(0, prefix.size(), prefix) == 0)
                    found.push_back(line);
            }
        return found;
    }

    tCallLog RenderStateCalls(std::initializer_list<D3DRENDERSTATETYPE> states) const
    {
        tCallLog found;
        // As in StageCalls, the lines come out in the order sent. Searching backwards from
        // position 0 can only match at the start of the line.
        for (const std::string& line : *log)
            for (D3DRENDERSTATETYPE state : states)
                if (line.rfind("SetRenderState " + std::to_string(unsigned(state)) + " ", 0) == 0)
                    found.push_back(line);
        return found;
    }
};

// A layer of a coloured operation and the alpha of the diffuse colour.
cMaterialLayer* ModulatingLayer()
{
    // Unset arguments are ones the operation does not read: MODULATE takes two, SELECTARG1 only
    // the first. The tests pass the new layer straight to AddLayer and keep no pointer to it.
    return new cMaterialLayer(nullptr, 0, 0, {D3DTA_TEXTURE, D3DTA_CURRENT, kMaterialUnset, D3DTOP_MODULATE},
                              {D3DTA_DIFFUSE, kMaterialUnset, kMaterialUnset, D3DTOP_SELECTARG1},
                              {D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, kMaterialUnset}, 5);
}

TEST_F(MaterialPassTest, ARepeatedApplySendsOnlyTheMaterial)
{
    // Alpha test, stencil and a fogging camera are all switched on so that the first Apply also
    // goes through its optional parts. The second must then find those states cached as well; only
    // the material is sent without such a comparison.
    cMaterialPass pass;
    pass.AddLayer(ModulatingLayer());
    pass.AlphaTestEnable = 1;
    pass.StencilEnable = 1;
    cCamera camera;
    camera.SetMode(cFog::kModeLinear);
    pass.Apply(nullptr, &camera);
    EXPECT_GT(log->size(), 30u);
    log->clear();
    pass.Apply(nullptr, &camera);
    EXPECT_EQ(*log, tCallLog{"SetMaterial 3F800000"});
}

TEST_F(MaterialPassTest, TheStageAfterTheLastLayerIsSwitchedOff)
{
    // With 1 layer, stage 0 is in use and stage 1 must get both DISABLE lines. With 8 layers,
    // stages 0 to 7 are taken and there is no stage 8 to switch off, so no line is expected.
    for (int layers : {0, 1, 7, 8})
    {
        cMaterialPass pass;
        // A new pass already has one layer; without this call each count would be one too high.
        pass.ClearLayers();
        for (int i = 0; i < layers; ++i)
            pass.AddLayer(ModulatingLayer());
        // Starts each round with an empty state cache, so that a DISABLE sent in an earlier round
        // cannot suppress the one looked for.
        RestartDevice();
        pass.Apply();
        const tCallLog expected = layers < 8 ? tCallLog{StageStateLine(layers, D3DTSS_COLOROP, D3DTOP_DISABLE),
                                                        StageStateLine(layers, D3DTSS_ALPHAOP, D3DTOP_DISABLE)}
                                             : tCallLog{};
        EXPECT_EQ(StageCalls(layers, {D3DTSS_COLOROP, D3DTSS_ALPHAOP}), expected) << layers << " layers";
    }
    // The default layer counts towards the eight: seven additions succeed (i = 0 to 6) and the one
    // at i = 7 returns false and leaves the count at 8.
    cMaterialPass full;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(full.AddLayer(ModulatingLayer()), i < 7) << "a pass takes eight layers";
    EXPECT_EQ(full.GetLayerCount(), 8);
}

TEST_F(MaterialPassTest, ArgumentsOfADisabledOrUnsetOperationAreNotSent)
{
    // The two operations differ: a disabled one is itself sent, without its arguments, while an
    // unset one sends nothing at all, even though AlphaArg1 has a value.
    cMaterialPass pass;
    cMaterialLayer& layer = pass.GetLayer(0);
    layer.ColorOp = D3DTOP_DISABLE;
    layer.ColorArg1 = D3DTA_TEXTURE;
    layer.ColorArg2 = D3DTA_CURRENT;
    layer.AlphaOp = kMaterialUnset;
    layer.AlphaArg1 = D3DTA_TEXTURE;
    pass.Apply();
    EXPECT_EQ(StageCalls(0, {D3DTSS_COLOROP, D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2}),
              tCallLog{StageStateLine(0, D3DTSS_COLOROP, D3DTOP_DISABLE)});
    EXPECT_EQ(StageCalls(0, {D3DTSS_ALPHAOP, D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2}), tCallLog{});

    log->clear();
    // The arguments skipped by the first Apply must not have been noted as sent, or they would be
    // missing here. ColorArg0 was not set by the test and gets no line even now.
    layer.ColorOp = D3DTOP_MODULATE;
    pass.Apply();
    EXPECT_EQ(StageCalls(0, {D3DTSS_COLOROP, D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2}),
              (tCallLog{StageStateLine(0, D3DTSS_COLOROP, D3DTOP_MODULATE),
                        StageStateLine(0, D3DTSS_COLORARG1, D3DTA_TEXTURE),
                        StageStateLine(0, D3DTSS_COLORARG2, D3DTA_CURRENT)}));
}

// Fog replaces the colour a pass draws before it is blended, so the camera's fog colour would tint
// the picture once more for each multiplying or adding pass. The pass has to choose a neutral
// colour from its blend factors instead.
TEST_F(MaterialPassTest, BlendedPassesFogWithAColourTheirBlendingKeeps)
{
    constexpr uint32_t kCamera = 0xFF102030, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
    struct cCase
    {
        int32_t blend, src, dest;
        uint32_t colour;
    };
    // The first case has multiplying factors but blending is off, so the camera's colour stays.
    // With DESTCOLOR and ZERO the result is source times destination, and white (1) leaves the
    // destination as it was. With ONE and ONE it is their sum, and black (0) adds nothing.
    // Ordinary alpha blending keeps the camera's colour.
    const cCase cases[] = {
        {0, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, kCamera},   {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, kCamera},
        {1, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, kWhite},    {1, D3DBLEND_ONE, D3DBLEND_SRCCOLOR, kWhite},
        {1, D3DBLEND_ONE, D3DBLEND_ONE, kBlack},           {1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, kBlack},
    };
    cCamera camera;
    camera.SetMode(cFog::kModeExp);
    camera.SetColor(kCamera);
    for (const cCase& c : cases)
    {
        cMaterialPass pass;
        pass.AlphaBlendEnable = c.blend;
        pass.SrcBlend = c.src;
        pass.DestBlend = c.dest;
        // Fog stays enabled from case to case; without a fresh cache only the first round would
        // send FOGENABLE.
        RestartDevice();
        pass.Apply(nullptr, &camera);
        EXPECT_EQ(RenderStateCalls({D3DRS_FOGENABLE, D3DRS_FOGCOLOR}),
                  (tCallLog{RenderStateLine(D3DRS_FOGENABLE, 1u), RenderStateLine(D3DRS_FOGCOLOR, c.colour)}))
            << c.blend << " " << c.src << " " << c.dest;
    }
    cMaterialPass pass;
    camera.SetMode(cFog::kModeNone);
    // No camera and a camera without fog are treated alike: fog is switched off explicitly and no
    // colour is sent. The cast gives both list elements the same type, which the loop needs to
    // deduce the list.
    for (cCamera* seenBy : {static_cast<cCamera*>(nullptr), &camera})
    {
        RestartDevice();
        pass.Apply(nullptr, seenBy);
        EXPECT_EQ(RenderStateCalls({D3DRS_FOGENABLE, D3DRS_FOGCOLOR}), tCallLog{RenderStateLine(D3DRS_FOGENABLE, 0u)});
    }
}

TEST_F(MaterialPassTest, StencilValuesKeepTheBitsOfTheDepthFormatsStencil)
{
    // The reference and the mask are chosen so that cutting them to the stencil's width shows:
    // 0x1FF has nine bits, and 0xF0 has none of the lowest four. The stencil has to be enabled,
    // since a disabled one sends none of these values.
    cMaterialPass pass;
    pass.StencilEnable = 1;
    pass.StencilRef = 0x1FF;
    pass.StencilMask = 0xF0;
    const std::initializer_list<D3DRENDERSTATETYPE> values = {D3DRS_STENCILREF, D3DRS_STENCILMASK,
                                                              D3DRS_STENCILWRITEMASK};
    // The list describes the adapter and is read when the device starts, so it takes effect only
    // with the restart that follows.
    setup.depthFormats = {D3DFMT_D24X4S4};
    RestartDevice();
    ASSERT_EQ(cGfxApi::GetStencilMask(), 15);
    // Four stencil bits give the mask 15: 0x1FF & 15 is 15 and 0xF0 & 15 is 0. The pass sets no
    // write mask, and the one sent is all the bits the format has.
    pass.Apply();
    EXPECT_EQ(RenderStateCalls(values),
              (tCallLog{RenderStateLine(D3DRS_STENCILREF, 15u), RenderStateLine(D3DRS_STENCILMASK, 0u),
                        RenderStateLine(D3DRS_STENCILWRITEMASK, 15u)}));

    // With eight bits the mask is 255: 0x1FF & 255 is 255, and 0xF0 now passes unchanged.
    setup.depthFormats = {D3DFMT_D24S8};
    RestartDevice();
    pass.Apply();
    EXPECT_EQ(RenderStateCalls(values),
              (tCallLog{RenderStateLine(D3DRS_STENCILREF, 255u), RenderStateLine(D3DRS_STENCILMASK, 0xF0u),
                        RenderStateLine(D3DRS_STENCILWRITEMASK, 255u)}));
}

TEST_F(MaterialPassTest, TestsEnabledWithoutTheirFunctionsSendDirect3DsDefaults)
{
    // The states are listed by number for the filter only; the expected lists below give the order
    // in which Apply sends them.
    const std::initializer_list<D3DRENDERSTATETYPE> tests = {
        D3DRS_ALPHATESTENABLE, D3DRS_ALPHAREF,      D3DRS_ALPHAFUNC,   D3DRS_STENCILENABLE, D3DRS_STENCILFAIL,
        D3DRS_STENCILZFAIL,    D3DRS_STENCILPASS,   D3DRS_STENCILFUNC, D3DRS_STENCILREF};
    cMaterialPass pass;
    pass.Apply();
    EXPECT_EQ(RenderStateCalls(tests),
              (tCallLog{RenderStateLine(D3DRS_ALPHATESTENABLE, 0u), RenderStateLine(D3DRS_STENCILENABLE, 0u)}))
        << "disabled tests send nothing else";

    // Only the enable flags are set, so functions and operations fall back to defaults that change
    // nothing: ALWAYS lets every pixel pass whatever the reference is, and KEEP leaves the stencil
    // as it is.
    pass.AlphaTestEnable = 1;
    pass.StencilEnable = 1;
    RestartDevice();
    pass.Apply();
    EXPECT_EQ(RenderStateCalls(tests),
              (tCallLog{RenderStateLine(D3DRS_ALPHATESTENABLE, 1u), RenderStateLine(D3DRS_ALPHAREF, 128u),
                        RenderStateLine(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS), RenderStateLine(D3DRS_STENCILENABLE, 1u),
                        RenderStateLine(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP),
                        RenderStateLine(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP),
                        RenderStateLine(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP),
                        RenderStateLine(D3DRS_STENCILFUNC, D3DCMP_ALWAYS), RenderStateLine(D3DRS_STENCILREF, 0u)}));
}

TEST_F(MaterialPassTest, FilterCodesChooseTheStagesFilters)
{
    struct cCase
    {
        int32_t filter;
        tCallLog lines;
    };
    // Builds the three lines in the order Apply sends them: minification, magnification, mipmap.
    auto filters = [](uint32_t min, uint32_t mag, uint32_t mip) {
        return tCallLog{StageStateLine(0, D3DTSS_MINFILTER, min), StageStateLine(0, D3DTSS_MAGFILTER, mag),
                        StageStateLine(0, D3DTSS_MIPFILTER, mip)};
    };
    // Codes 0 and 1 are point filtering without and with mipmaps; 3, 4 and 5 are linear filtering
    // with no, nearest and blended mipmaps. The codes with an empty list send no filter line, so
    // the stage keeps what it had.
    const cCase cases[] = {
        {0, filters(D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE)},
        {1, filters(D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT)},
        {3, filters(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE)},
        {4, filters(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT)},
        {5, filters(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR)},
        {2, {}}, {6, {}}, {8, {}}, {9, {}}, {10, {}}, {-1, {}}, {kMaterialUnset, {}},
    };
    for (const cCase& c : cases)
    {
        cMaterialPass pass;
        pass.GetLayer(0).Filter = c.filter;
        RestartDevice();
        pass.Apply();
        EXPECT_EQ(StageCalls(0, {D3DTSS_MINFILTER, D3DTSS_MAGFILTER, D3DTSS_MIPFILTER}), c.lines) << c.filter;
    }
}

// Stands in for the drawn object: it notes which bone a pass asks for and answers with a matrix
// that tells the index, as its first element is index + 2, so bone 4 gives 6.
class cMatrixObject : public iPassObject
{
public:
    const Matrix4& GetBoneMatrix(int index) override
    {
        asked.push_back(index);
        matrix = IdentityMatrix4;
        matrix.m[0][0] = float(index + 2);
        return matrix;
    }
    std::vector<int> asked;
    // Returned by reference, so it must outlive the call, and the next call overwrites it.
    Matrix4 matrix;
};

TEST_F(MaterialPassTest, TextureMatricesComeFromTheModeEveryTime)
{
    cMaterialPass pass;
    pass.ClearLayers();
    // Stages 0 to 3 get modes 1, 3, 0 and 2, all with matrix index 4. Stage 0 then sends a fixed
    // matrix starting with 0.5 and stage 1 the object's bone matrix, 4 + 2 = 6; modes 0 and 2 send
    // none. Transform 16 is that of texture stage 0.
    for (int mode : {1, 3, 0, 2})
    {
        auto* layer = new cMaterialLayer;
        layer->TextureTransformMode = mode;
        layer->TextureTransformMatrix = 4;
        pass.AddLayer(layer);
    }
    cMatrixObject object;
    // The second round expects the same two lines: unlike stage states, these transforms are sent
    // again even when unchanged, since the object's bones may have moved.
    for (int round = 0; round < 2; ++round)
    {
        log->clear();
        pass.Apply(&object);
        EXPECT_EQ(Calls("SetTransform"), (tCallLog{"SetTransform 16 0.5", "SetTransform 17 6"})) << round;
    }
    EXPECT_EQ(cGfxApi::GetTransform(cGfxApi::kTransformTexture0 + 1)._11, 6.0f);

    log->clear();
    pass.Apply();
    EXPECT_EQ(Calls("SetTransform"), tCallLog{"SetTransform 16 0.5"}) << "without an object";
    // The first index below and the first above the valid range. Stage 1 sends nothing then, and
    // the object must not be asked either.
    for (int index : {-1, iPassObject::kMaxBoneMatrices})
    {
        pass.GetLayer(1).TextureTransformMatrix = index;
        log->clear();
        pass.Apply(&object);
        EXPECT_EQ(Calls("SetTransform"), tCallLog{"SetTransform 16 0.5"}) << index;
    }
    // One request from each of the two rounds above; the calls with an index out of range added
    // none.
    EXPECT_EQ(object.asked, (std::vector<int>{4, 4}));
}

TEST_F(MaterialPassTest, AShaderPassReadsEachStagesOwnCoordinatesAndSelectsItsShaderOnce)
{
    // The shader has to be on disk before the material is loaded, because loading the material
    // also loads its shader.
    WriteShader("vs.vso");
    const auto material = LoadPass("[Layer] { TexCoordIndex = 5\nTextureTransformFlags = 2 }\n"
                                   "[VertexFormat] { Stream = 0\nReg = 2 }\nVertexShader = vs.vso");
    const cMaterialPass& pass = material->GetPass(0);
    const uint32_t handle = pass.GetVertexShader()->GetHandle();
    log->clear();
    pass.Apply();
    // With a vertex shader, stage n reads coordinate set n untransformed. Stage 0 shows the
    // override, as its layer asks for set 5 and flags 2.
    for (int stage = 0; stage < 8; ++stage)
    {
        EXPECT_EQ(cGfxApi::GetCachedStageState(stage, D3DTSS_TEXCOORDINDEX), stage);
        EXPECT_EQ(cGfxApi::GetCachedStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS), 0);
    }
    EXPECT_EQ(Calls("SetVertexShader"), tCallLog{"SetVertexShader " + std::to_string(handle)});
    log->clear();
    pass.Apply();
    // The cache holds 0 and 0 for stage 0, so the layer's 5 and 2 count as changes and go out,
    // followed by the shader's values that put 0 back. The other stages and the shader already
    // match and send nothing.
    EXPECT_EQ(*log, (tCallLog{"SetMaterial 3F800000", StageStateLine(0, D3DTSS_TEXCOORDINDEX, 5),
                              StageStateLine(0, D3DTSS_TEXTURETRANSFORMFLAGS, 2),
                              StageStateLine(0, D3DTSS_TEXCOORDINDEX, 0),
                              StageStateLine(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0)}))
        << "the layer's own values go first and are overridden";
}

TEST_F(MaterialPassTest, CopiesShareTexturesAndShaderAndHaveLayersOfTheirOwn)
{
    WriteShader("vs.vso");
    // Declared before the material so that it outlives the layers that refer to it.
    cTexture texture;
    tArray<cTexture*> textures;
    textures.Add(&texture);
    const auto material = Load(WriteMaterial("copy.mat", "[Technique] { [Pass] { [Layer] { TextureSource = 0 }\n"
                                                         "[VertexFormat] { Stream = 0\nReg = 2 }\n"
                                                         "VertexShader = vs.vso\nSrcBlend = 5 } }"),
                               &textures);
    cMaterialPass& source = material->GetPass(0);
    cVertexShader* shader = source.GetVertexShader();
    ASSERT_NE(shader, nullptr);
    {
        cMaterialPass copy(source);
        // Cleared between copying and assigning: `assigned` must still come out as changed, so
        // assignment sets the flag rather than taking it from the source.
        source.Changed = false;
        cMaterialPass assigned;
        assigned = source;
        for (const cMaterialPass* pass : {&copy, &assigned})
        {
            EXPECT_EQ(pass->GetVertexShader(), shader);
            ASSERT_EQ(pass->GetLayerCount(), 1);
            EXPECT_NE(&pass->GetLayer(0), &source.GetLayer(0));
            EXPECT_EQ(pass->GetLayer(0).GetTexture(), &texture);
            EXPECT_EQ(pass->SrcBlend, 5);
            EXPECT_TRUE(pass->Changed);
        }
        // The texture starts with a count of 1 for its owner, and the layers of source, copy and
        // assigned add 3. The shader has no holder but the three passes.
        EXPECT_EQ(texture.GetRefCount(), 4);
        EXPECT_EQ(shader->GetRefCount(), 3u);

        auto& self = assigned;
        // An assignment that released the old contents before reading the source would lose the
        // layer and the shader here.
        assigned = self;
        EXPECT_EQ(assigned.GetLayerCount(), 1) << "assigning a pass to itself keeps it";
        EXPECT_EQ(assigned.GetLayer(0).GetTexture(), &texture);
        EXPECT_EQ(shader->GetRefCount(), 3u);
    }
    // The block's end destroyed both copies, which gave back one reference each to the texture and
    // the shader.
    EXPECT_EQ(texture.GetRefCount(), 2);
    EXPECT_EQ(shader->GetRefCount(), 1u);
}
} // namespace
