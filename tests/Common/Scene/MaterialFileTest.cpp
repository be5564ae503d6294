// Material files: every key against its field and default, the vertex
// declarations, the texture choice, and what broken files cost.
#include "Common/Scene/VertexShaderSetup.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/Win32/Texture.h"
#include "MaterialFixture.h"
#include "TestSupport/ThrownMessage.h"

#include <cmath>
#include <limits>

namespace
{
class MaterialFileTest : public cMaterialFixture
{
};

// Ties a file key to the member it fills and the value that member has when the key is absent. The
// pointer to member lets one loop check the whole table.
struct cLayerField
{
    const char* key;
    int32_t cMaterialLayer::*field;
    int32_t defaultValue;
};

// A new layer key needs a row here to be tested. kMaterialUnset stands for a state the file did
// not give, which is kept apart from any ordinary default.
const cLayerField kLayerFields[] = {
    {"TexCoordIndex", &cMaterialLayer::TexCoordIndex, -1},
    {"TextureTransformFlags", &cMaterialLayer::TextureTransformFlags, 0},
    {"TextureTransformMode", &cMaterialLayer::TextureTransformMode, 0},
    {"TextureTransformMatrix", &cMaterialLayer::TextureTransformMatrix, 0},
    {"ColorArg1", &cMaterialLayer::ColorArg1, kMaterialUnset},
    {"ColorArg2", &cMaterialLayer::ColorArg2, kMaterialUnset},
    {"ColorArg0", &cMaterialLayer::ColorArg0, kMaterialUnset},
    {"ColorOp", &cMaterialLayer::ColorOp, kMaterialUnset},
    {"AlphaArg1", &cMaterialLayer::AlphaArg1, kMaterialUnset},
    {"AlphaArg2", &cMaterialLayer::AlphaArg2, kMaterialUnset},
    {"AlphaArg0", &cMaterialLayer::AlphaArg0, kMaterialUnset},
    {"AlphaOp", &cMaterialLayer::AlphaOp, kMaterialUnset},
    {"ResultArg", &cMaterialLayer::ResultArg, 1},
    {"TextureAddressU", &cMaterialLayer::TextureAddressU, kMaterialUnset},
    {"TextureAddressV", &cMaterialLayer::TextureAddressV, kMaterialUnset},
    {"TextureAddressW", &cMaterialLayer::TextureAddressW, kMaterialUnset},
    {"Filter", &cMaterialLayer::Filter, 9},
};

// The same scheme for the states of a pass, whose fields sit in a base or type of their own,
// cMaterialPassStates.
struct cPassField
{
    const char* key;
    int32_t cMaterialPassStates::*field;
    int32_t defaultValue;
};

// Keys that do not fit the pattern of one plain integer, such as colours, Power and TextureFactor,
// are checked by hand in the test. So is RenderEffect, because the loader rejects values above 3
// and the table's running numbers start at 100.
const cPassField kPassFields[] = {
    {"Detail", &cMaterialPassStates::Detail, 0},
    {"AlphaSort", &cMaterialPassStates::AlphaSort, 0},
    {"FillMode", &cMaterialPassStates::FillMode, 3},
    {"ShadeMode", &cMaterialPassStates::ShadeMode, 2},
    {"Cull", &cMaterialPassStates::Cull, 1},
    {"DitherEnable", &cMaterialPassStates::DitherEnable, 1},
    {"SpecularEnable", &cMaterialPassStates::SpecularEnable, 0},
    {"LightingEnable", &cMaterialPassStates::LightingEnable, 1},
    {"NormalizeNormals", &cMaterialPassStates::NormalizeNormals, 1},
    {"LocalViewer", &cMaterialPassStates::LocalViewer, 0},
    {"ColorVertexEnable", &cMaterialPassStates::ColorVertexEnable, 1},
    {"AlphaBlendEnable", &cMaterialPassStates::AlphaBlendEnable, 0},
    {"SrcBlend", &cMaterialPassStates::SrcBlend, 2},
    {"DestBlend", &cMaterialPassStates::DestBlend, 1},
    {"ColorWrite", &cMaterialPassStates::ColorWrite, 15},
    {"BlendOp", &cMaterialPassStates::BlendOp, 1},
    {"ZWriteEnable", &cMaterialPassStates::ZWriteEnable, 1},
    {"ZFunc", &cMaterialPassStates::ZFunc, 2},
    {"AlphaTestEnable", &cMaterialPassStates::AlphaTestEnable, 0},
    {"AlphaRef", &cMaterialPassStates::AlphaRef, 128},
    {"AlphaFunc", &cMaterialPassStates::AlphaFunc, kMaterialUnset},
    {"StencilEnable", &cMaterialPassStates::StencilEnable, 0},
    {"StencilFail", &cMaterialPassStates::StencilFail, kMaterialUnset},
    {"StencilZFail", &cMaterialPassStates::StencilZFail, kMaterialUnset},
    {"StencilPass", &cMaterialPassStates::StencilPass, kMaterialUnset},
    {"StencilFunc", &cMaterialPassStates::StencilFunc, kMaterialUnset},
    {"StencilRef", &cMaterialPassStates::StencilRef, 0},
    {"StencilMask", &cMaterialPassStates::StencilMask, 255},
    {"StencilWriteMask", &cMaterialPassStates::StencilWriteMask, 255},
    {"DiffuseMaterialSource", &cMaterialPassStates::DiffuseMaterialSource, 0},
    {"SpecularMaterialSource", &cMaterialPassStates::SpecularMaterialSource, 0},
    {"AmbientMaterialSource", &cMaterialPassStates::AmbientMaterialSource, 0},
    {"EmissiveMaterialSource", &cMaterialPassStates::EmissiveMaterialSource, 0},
};

std::string Lower(std::string text)
{
    // The cast matters: tolower is undefined for a negative char other than EOF, and plain char
    // may be signed.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Compares exactly, so a colour must reach the record without scaling or rounding beyond its
// conversion to float.
void ExpectColour(const D3DCOLORVALUE& colour, float r, float g, float b, float a, const char* what)
{
    EXPECT_EQ(colour.r, r) << what;
    EXPECT_EQ(colour.g, g) << what;
    EXPECT_EQ(colour.b, b) << what;
    EXPECT_EQ(colour.a, a) << what;
}

TEST_F(MaterialFileTest, EveryLayerKeyFillsItsFieldAndAbsentKeysKeepTheDefaults)
{
    // The second layer gives every key (written in lower case) a value of
    // its own.
    std::string keys;
    // The values run from 100 to 116, one per key, so a key that fills a neighbour's field is
    // caught. They are stored as given, without a check against what the device accepts.
    for (size_t i = 0; i < std::size(kLayerFields); ++i)
        keys += Lower(kLayerFields[i].key) + " = " + std::to_string(100 + i) + "\n";
    // The first layer is empty and shows the defaults; the second shows that the keys stay with
    // their own layer.
    const auto material = LoadPass("[Layer]\n{\n}\n[Layer]\n{\n" + keys + "}\n");
    ASSERT_EQ(material->GetPassCount(), 1);
    const cMaterialPass& pass = material->GetPass(0);
    ASSERT_EQ(pass.GetLayerCount(), 2);
    for (size_t i = 0; i < std::size(kLayerFields); ++i)
    {
        const cLayerField& f = kLayerFields[i];
        EXPECT_EQ(pass.GetLayer(0).*f.field, f.defaultValue) << f.key;
        EXPECT_EQ(pass.GetLayer(1).*f.field, int32_t(100 + i)) << f.key;
    }
    EXPECT_EQ(pass.GetLayer(0).GetTexture(), nullptr);
}

TEST_F(MaterialFileTest, EveryPassKeyFillsItsFieldAndAbsentKeysKeepTheDefaults)
{
    // RENDEREFFECT is written in capitals to show that the case of a key does not matter here
    // either. The value 3 is the highest one allowed.
    std::string keys = "RENDEREFFECT = 3\nTextureFactor = 128, 255, 0, 0\nPower = 12.7\n"
                       "AmbientColor = 0.5, 0.25, 0.125, 1\nDiffuseColor = 0.1, 0.2, 0.3, 0.4\n"
                       "SpecularColor = 0, 0, 1, 0\nEmissiveColor = 1, 0.5, 0, 1\n";
    // These keys get 100 to 132, again one number each, so mixed-up fields cannot pass unnoticed.
    for (size_t i = 0; i < std::size(kPassFields); ++i)
        keys += std::string(kPassFields[i].key) + " = " + std::to_string(100 + i) + "\n";
    // The empty pass comes first, so values read for the second cannot have been its source, and
    // its defaults are checked beside them.
    const auto material = Load(WriteMaterial("keys.mat", "[Technique]\n{\n[Pass]\n{\n}\n[Pass]\n{\n" + keys + "}\n}\n"));
    ASSERT_EQ(material->GetPassCount(), 2);
    const cMaterialPass& plain = material->GetPass(0);
    const cMaterialPass& given = material->GetPass(1);
    for (size_t i = 0; i < std::size(kPassFields); ++i)
    {
        const cPassField& f = kPassFields[i];
        EXPECT_EQ(plain.*f.field, f.defaultValue) << f.key;
        EXPECT_EQ(given.*f.field, int32_t(100 + i)) << f.key;
    }
    EXPECT_EQ(plain.GetLayerCount(), 0) << "a pass without Layer sections has no layers";
    EXPECT_EQ(plain.RenderEffect, 1);
    EXPECT_EQ(plain.TextureFactor, 0u);
    ExpectColour(plain.Material.Ambient, 1, 1, 1, 1, "ambient");
    ExpectColour(plain.Material.Diffuse, 1, 1, 1, 1, "diffuse");
    ExpectColour(plain.Material.Specular, 1, 1, 1, 1, "specular");
    ExpectColour(plain.Material.Emissive, 0, 0, 0, 0, "emissive");
    EXPECT_EQ(plain.Material.Power, 0.0f);
    EXPECT_EQ(plain.GetVertexShader(), nullptr);

    EXPECT_EQ(given.RenderEffect, 3);
    // The four numbers are alpha, red, green and blue in that order: 128 becomes 0x80 in the top
    // byte and 255 becomes 0xFF in the next.
    EXPECT_EQ(given.TextureFactor, 0x80FF0000u);
    EXPECT_EQ(given.Material.Power, 12.0f) << "the power is truncated toward zero";
    ExpectColour(given.Material.Ambient, 0.5f, 0.25f, 0.125f, 1, "ambient");
    ExpectColour(given.Material.Diffuse, 0.1f, 0.2f, 0.3f, 0.4f, "diffuse");
    ExpectColour(given.Material.Specular, 0, 0, 1, 0, "specular");
    ExpectColour(given.Material.Emissive, 1, 0.5f, 0, 1, "emissive");
    // Neither absent keys nor large state values are worth a warning.
    EXPECT_EQ(Warnings(), "");
}

TEST_F(MaterialFileTest, PassesAreReadInFileOrderFromTheFirstTechniqueOnly)
{
    // The Detail numbers serve as labels for the passes, so the checks below can tell which
    // sections were read.
    const auto material = Load(WriteMaterial("order.mat", R"([Something]
{
    [Pass] { Detail = 7 }
}
[technique]
{
    [Pass] { Detail = 1 }
    [pass] { Detail = 2 }
    [Other] { Detail = 3 }
    [Pass] { Detail = 4 }
}
[Technique]
{
    [Pass] { Detail = 5 }
}
)"));
    // Passes 1 and 4 remain. The lower-case [technique] is found, but the lower-case [pass] is not
    // read, so the case of a section name counts at one level and not at the other. The second
    // Technique is ignored.
    ASSERT_EQ(material->GetPassCount(), 2);
    EXPECT_EQ(material->GetPass(0).Detail, 1);
    EXPECT_EQ(material->GetPass(1).Detail, 4);
}

TEST_F(MaterialFileTest, NumbersSaturateAndNaNKeepsTheValue)
{
    // Text has no NaN: the binary form of an .inf document carries one.
    cInfAnalyzer document;
    // The same nesting as in a text file, Technique and then Pass, built by hand so that it can
    // carry NaN and infinity.
    cIASection* pass = document.GetRoot()->AddSection("Technique")->AddSection("Pass");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    pass->AddItem("Cull")->AddNumber(nan);
    // A float cannot hold 2147483647 and rounds it to 2147483648, one past the int32_t range, so
    // this number also has to be saturated before it is converted. Converting it directly would be
    // undefined.
    pass->AddItem("SrcBlend")->AddNumber(2147483647.0f);
    pass->AddItem("DestBlend")->AddNumber(1e20f);
    pass->AddItem("ZFunc")->AddNumber(-1e20f);
    // Separates truncation from rounding down: the result must be -7, not -8.
    pass->AddItem("StencilRef")->AddNumber(-7.9f);
    pass->AddItem("Power")->AddNumber(nan);
    cIAItem* diffuse = pass->AddItem("DiffuseColor");
    // NaN is judged channel by channel: the second and fourth keep their default of 1 while the
    // others take the given values.
    for (float channel : {0.5f, nan, 0.25f, nan})
        diffuse->AddNumber(channel);
    cIAItem* factor = pass->AddItem("TextureFactor");
    // The order is alpha, red, green, blue, with a different fault in each: NaN, far too large,
    // just above a byte, and negative.
    for (float channel : {nan, 1e20f, 300.0f, -1.0f})
        factor->AddNumber(channel);
    cIASection* layer = pass->AddSection("Layer");
    layer->AddItem("ColorOp")->AddNumber(nan);
    // Infinity saturates like any other number that is too large; it is not treated as NaN.
    layer->AddItem("TexCoordIndex")->AddNumber(std::numeric_limits<float>::infinity());
    // The empty text file supplies the path, and SaveBinary then writes the binary document over
    // it. Load therefore has to recognise the form from the contents, as the name is that of a
    // text material.
    const std::string path = WriteMaterial("numbers.mat", "");
    document.SaveBinary((m_Tree.Root() / path).c_str(), false);

    const auto material = Load(path);
    ASSERT_EQ(material->GetPassCount(), 1);
    const cMaterialPass& p = material->GetPass(0);
    // NaN leaves the default of 1 in place instead of becoming 0 or some arbitrary integer.
    EXPECT_EQ(p.Cull, 1);
    EXPECT_EQ(p.SrcBlend, kMaterialUnset) << "2147483647 is the unset marker";
    // The largest integer is also the unset marker, so a state that saturates upward cannot be
    // told from one that was not given.
    EXPECT_EQ(p.DestBlend, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.ZFunc, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(p.StencilRef, -7);
    EXPECT_EQ(p.Material.Power, 0.0f);
    ExpectColour(p.Material.Diffuse, 0.5f, 1, 0.25f, 1, "diffuse");
    // Alpha keeps its default 0, red saturates to 0xFF, 300 keeps its low
    // byte 0x2C, -1 its low byte 0xFF.
    EXPECT_EQ(p.TextureFactor, 0x00FF2CFFu);
    ASSERT_EQ(p.GetLayerCount(), 1);
    // The default of ColorOp is the unset marker, so here it means that NaN was ignored, not that
    // a number was saturated.
    EXPECT_EQ(p.GetLayer(0).ColorOp, kMaterialUnset);
    EXPECT_EQ(p.GetLayer(0).TexCoordIndex, std::numeric_limits<int32_t>::max());
}

TEST_F(MaterialFileTest, VertexFormatSectionsBuildTheShadersDeclaration)
{
    // The shader file has to exist before a pass names it, because the pass gets a real shader
    // from the device.
    WriteShader("plain.vso");
    struct cCase
    {
        const char* format;
        const char* tokens;
    };
    // Reg gives a data type and, optionally, a register; the token is 0x40000000 with the type in
    // the upper half and the register in the lower. Without a register a counter supplies it, so
    // two "Reg = 2" lines give 40020000 and 40020001. In the second case the explicit register 3
    // still advances the counter, and the next plain Reg gets 2. A Reg with three values, an
    // unknown key and a lower-case reg add no token.
    const cCase cases[] = {
        {"[VertexFormat] { Stream = 0\nReg = 2\nReg = 2 }", " 20000000 40020000 40020001 FFFFFFFF"},
        {"[VertexFormat] { Stream = 0\nReg = 2\nReg = 4, 3\nReg = 1\nReg = 1, 2, 3\nOther = 5\nreg = 1 }",
         " 20000000 40020000 40040003 40010002 FFFFFFFF"},
        // The counter starts again in each section; the device reads up to
        // the first end token.
        {"[VertexFormat] { Stream = 1 }\n[VertexFormat] { Reg = 3 }", " 20000001 FFFFFFFF"},
    };
    for (const cCase& c : cases)
    {
        // The log is emptied so that the comparison below sees the call of this case alone.
        log->clear();
        const auto material = LoadPass(std::string(c.format) + "\nVertexShader = plain.vso");
        ASSERT_EQ(material->GetPassCount(), 1);
        EXPECT_NE(material->GetPass(0).GetVertexShader(), nullptr) << c.format;
        // The whole list is compared, so a second creation of the shader would fail as well as a
        // wrong token. FFFFFFFF is the end token.
        EXPECT_EQ(Calls("CreateVertexShader"), tCallLog{std::string("CreateVertexShader 16") + c.tokens}) << c.format;
    }
}

// Uses the skinOwner pointer as a route to a counter that belongs to the test. Casting the const
// away is allowed because the int it points to was not declared const.
void CountingSetup(cVertexShader&, const cVertexShaderSetupArguments& drawing)
{
    ++*static_cast<int*>(const_cast<void*>(drawing.skinOwner));
}

TEST_F(MaterialFileTest, TheSetupRoutineIsChosenByItsNameWithCase)
{
    WriteShader("face.vso");
    // Registered before the load, since the name is resolved when the material file is read and
    // the result is kept in the shader.
    RegisterVertexShaderSetup("VSS_TEST", &CountingSetup);
    const std::string shader = "[VertexFormat] { Stream = 0\nReg = 2 }\nVertexShader = face.vso\n";
    const auto chosen = LoadPass(shader + "VertexShaderSetup = VSS_TEST");
    EXPECT_EQ(chosen->GetPass(0).GetVertexShader()->GetConstantSetup(), &CountingSetup);
    int calls = 0;
    // The fourth argument reaches the routine as drawing.skinOwner. A count of 1 shows both that
    // the pointer arrives and that one Apply runs the setup once.
    chosen->GetPass(0).Apply(nullptr, nullptr, nullptr, &calls);
    EXPECT_EQ(calls, 1);
    const auto otherCase = LoadPass(shader + "VertexShaderSetup = vss_test");
    // The name does not match in lower case. The shader is still created, but without a setup
    // routine, and the load does not fail.
    EXPECT_EQ(otherCase->GetPass(0).GetVertexShader()->GetConstantSetup(), nullptr);
    // A setup name without a shader has nothing to attach to and is passed over.
    const auto withoutShader = LoadPass("VertexShaderSetup = VSS_TEST");
    EXPECT_EQ(withoutShader->GetPass(0).GetVertexShader(), nullptr);
}

TEST_F(MaterialFileTest, LayersTakeTheirTexturesFromTheListOrThroughTheModelsBindings)
{
    // Declared before the materials, so these stack textures outlive the layers that hold
    // references to them.
    cTexture first, second, third;
    tArray<cTexture*> textures;
    for (cTexture* texture : {&first, &second, &third})
        textures.Add(texture);
    const std::string path = WriteMaterial("textures.mat", R"([Technique] { [Pass] {
        [Layer] { TextureSource = 1 }
        [Layer] { TextureSource = 2 }
        [Layer] { TextureSource = 3 }
        [Layer] { }
    } })");
    // Without overrides TextureSource is a zero-based index into the list: 1 picks the second
    // texture. An index past the end and an absent key both leave the layer without a texture.
    const auto plain = Load(path, &textures);
    const cMaterialPass& p = plain->GetPass(0);
    EXPECT_EQ(p.GetLayer(0).GetTexture(), &second);
    EXPECT_EQ(p.GetLayer(1).GetTexture(), &third);
    EXPECT_EQ(p.GetLayer(2).GetTexture(), nullptr) << "no entry 3";
    EXPECT_EQ(p.GetLayer(3).GetTexture(), nullptr);
    // One reference belongs to the texture's creation and one to the layer.
    EXPECT_EQ(second.GetRefCount(), 2) << "the layer holds a reference";

    cMaterialOverrides overrides;
    // The first number is the entry in the texture list and the second is the TextureSource it
    // answers to, so source 2 now gets entry 0.
    overrides.bindings.Add({0, 2, 0, 0, 0});
    overrides.bindings.Add({1, 2, 0, 0, 0}); // a later binding of the same source is not used
    overrides.bindings.Add({7, 1, 0, 0, 0}); // no such entry
    const auto model = Load(path, &textures, &overrides);
    const cMaterialPass& m = model->GetPass(0);
    // Source 1 is bound to entry 7, which does not exist. The layer stays empty and does not fall
    // back to using 1 as an index, which would have given the second texture.
    EXPECT_EQ(m.GetLayer(0).GetTexture(), nullptr);
    // The earlier binding of source 2 wins; the later one would have given the second texture.
    EXPECT_EQ(m.GetLayer(1).GetTexture(), &first);
    EXPECT_EQ(m.GetLayer(2).GetTexture(), nullptr) << "no binding names source 3";

    const auto withoutList = Load(path);
    // The same source 1 found a texture above; with no list to look in, the load succeeds and the
    // layer stays empty.
    EXPECT_EQ(withoutList->GetPass(0).GetLayer(0).GetTexture(), nullptr);
}

TEST_F(MaterialFileTest, PastItsLimitsAPassLosesOnlyWhatTheyConcernWithOneWarningEach)
{
    WriteShader("ok.vso");
    std::string longFormat = "[VertexFormat] {";
    // 300 registers are well past the limit of 256 tokens, yet a single warning is expected for
    // the pass, not one for each token too many.
    for (int i = 0; i < 300; ++i)
        longFormat += " Reg = 2\n";
    longFormat += "}";
    std::string nineLayers;
    // The ColorOp values run from 2 to 10, so each layer is recognisable: the eighth holds 9, and
    // the 10 belongs to the one that is dropped.
    for (int i = 0; i < 9; ++i)
        nineLayers += "[Layer] { ColorOp = " + std::to_string(i + 2) + " }\n";
    const auto material = Load(WriteMaterial("faults.mat", "[Technique] {\n"
                                                            "[Pass] {\n" + nineLayers + "}\n"
                                                            "[Pass] {\n" + longFormat + "\nVertexShader = ok.vso }\n"
                                                            "[Pass] { [VertexFormat] { Stream = 0\nReg = 2 }\nVertexShader = ok.vso }\n"
                                                            "}\n"));
    ASSERT_EQ(material->GetPassCount(), 3);
    const cMaterialPass& layered = material->GetPass(0);
    ASSERT_EQ(layered.GetLayerCount(), 8);
    EXPECT_EQ(layered.GetLayer(7).ColorOp, 9) << "the first eight layers are kept";
    // The pass itself survives without its shader. This is milder than a shader with no
    // VertexFormat at all, which makes the load fail in the next test.
    EXPECT_EQ(material->GetPass(1).GetVertexShader(), nullptr);
    // Uses the same shader file as the pass before it, so that pass's fault must not spoil the
    // shader for later ones.
    EXPECT_NE(material->GetPass(2).GetVertexShader(), nullptr) << "the faults stay in their passes";
    const std::string file = "Material shaders/materials/faults.mat";
    // The complete text is compared, so the number of warnings and their order, that of the passes
    // in the file, are checked too.
    EXPECT_EQ(Warnings(), file + ": a pass has more than 8 layers; the others are dropped\n" + file +
                              ": a pass declares more than 256 vertex declaration tokens; it gets no vertex shader\n");
}

// A pass the scene cannot draw as written is the file's error, which names
// the file: a render list it does not have, or a vertex shader whose inputs
// no VertexFormat declares.
TEST_F(MaterialFileTest, APassWithoutItsRenderListOrItsShadersDeclarationIsTheFilesError)
{
    // The file exists, so the last case fails for its missing VertexFormat and not for a missing
    // shader.
    WriteShader("ok.vso");
    // The first two cases sit directly outside the range of 0 to 3, one on each side.
    const struct
    {
        const char* name;
        const char* pass;
        const char* detail;
    } cases[] = {
        {"four.mat", "RenderEffect = 4", "RenderEffect 4 names no render list (0 to 3)"},
        {"minus.mat", "RenderEffect = -1", "RenderEffect -1 names no render list (0 to 3)"},
        {"bare.mat", "VertexShader = ok.vso", "The vertex shader ok.vso of a pass has no VertexFormat"},
    };
    for (const auto& c : cases)
    {
        const std::string file =
            WriteMaterial(c.name, std::string("[Technique] {\n[Pass] { RenderEffect = 3 }\n[Pass] {\n") + c.pass +
                                      "\n}\n}\n");
        // The message must name the file and the offending value or shader, since this text is
        // what someone has to find the faulty pass with.
        EXPECT_EQ(ThrownMessage([&] { Load(file); }), "File Error: " + file + "\nDetail: " + c.detail) << c.name;
    }
    // These faults are reported by the exception alone and must not be logged as warnings as well.
    EXPECT_EQ(Warnings(), "");
}
} // namespace
