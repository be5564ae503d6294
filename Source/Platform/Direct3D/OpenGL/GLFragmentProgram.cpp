// Texture-stage operations as GLSL.
#include "Platform/Direct3D/OpenGL/GLFragmentProgram.h"

#include <sstream>

namespace
{
// Which of arguments 0, 1, 2 an operation reads.
void UsedArguments(uint32_t op, bool used[3])
{
    // Argument 0 belongs only to the three-operand operations; elsewhere whatever the state holds
    // there is ignored.
    used[0] = op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
    // These tests lean on the numeric order of the D3DTOP values: the two bump-mapping operations
    // and the later DOTPRODUCT3, MULTIPLYADD and LERP all sit at or above D3DTOP_BUMPENVMAP, so
    // the comparison drops them together.
    used[1] = op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG2 && op < D3DTOP_BUMPENVMAP;
    used[2] = op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG1 && op < D3DTOP_BUMPENVMAP;
    // Takes back the three operations above the bump-mapping pair, which do read arguments 1 and
    // 2. The bump-mapping operations are left reading nothing, which matches Operation passing
    // `current` through for them.
    if (op >= D3DTOP_DOTPRODUCT3)
        used[1] = used[2] = true;
}

// An unused argument may still name the specular colour or the temporary register, so only
// arguments the operation reads count. SELECTARG1 with D3DTA_TEMP in argument 2 does not ask for a
// program.
bool ReadsProgramOnlySource(uint32_t op, const uint32_t (&args)[3])
{
    bool used[3];
    UsedArguments(op, used);
    for (int i = 0; i < 3; ++i)
    {
        // The mask strips the D3DTA_COMPLEMENT and D3DTA_ALPHAREPLICATE flags, so a complemented
        // specular argument is still recognised.
        const uint32_t source = args[i] & D3DTA_SELECTMASK;
        if (used[i] && (source == D3DTA_SPECULAR || source == D3DTA_TEMP))
            return true;
    }
    return false;
}

const char* SourceName(uint32_t arg)
{
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        return "diffuse";
    case D3DTA_TEXTURE:
        return "tex";
    case D3DTA_TFACTOR:
        return "uFactor";
    case D3DTA_SPECULAR:
        return "specular";
    case D3DTA_TEMP:
        return "temp";
    // D3DTA_CURRENT arrives here, as does any selector not named above.
    default:
        return "current";
    }
}

// An argument as a vec3 (colour) or float (alpha) expression.
std::string Arg(uint32_t arg, bool alpha)
{
    // The modifiers are applied in a fixed order, replication before complement: a colour argument
    // of D3DTA_TEXTURE with both flags becomes "(1.0 - vec3(tex.a))". The result is a plain name,
    // a call or a parenthesised term, so Operation can join arguments without adding brackets of
    // its own.
    std::string value = SourceName(arg);
    value += alpha || (arg & D3DTA_ALPHAREPLICATE) ? ".a" : ".rgb";
    if (!alpha && (arg & D3DTA_ALPHAREPLICATE))
        value = "vec3(" + value + ")";
    if (arg & D3DTA_COMPLEMENT)
        value = "(1.0 - " + value + ")";
    return value;
}

// The alpha of argument 1, for the operations that mix by it.
std::string AlphaOf(uint32_t arg)
{
    // D3DTA_ALPHAREPLICATE needs no handling, since the value is the alpha already; the complement
    // still applies.
    const std::string alpha = std::string(SourceName(arg)) + ".a";
    return arg & D3DTA_COMPLEMENT ? "(1.0 - " + alpha + ")" : alpha;
}

// One stage operation, written as OpenGL's combiners compute it.
std::string Operation(uint32_t op, const uint32_t (&args)[3], bool alpha)
{
    // All three arguments are turned into text whether or not the operation reads them; unused
    // text is simply dropped. Sums are returned without outer brackets, which holds because
    // WriteStage places the result as an argument of clamp().
    const std::string a0 = Arg(args[0], alpha), a1 = Arg(args[1], alpha), a2 = Arg(args[2], alpha);
    const std::string a1Alpha = AlphaOf(args[1]);
    const std::string pass = alpha ? "current.a" : "current.rgb";
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return "(" + a1 + " * " + a2 + ") * 2.0";
    case D3DTOP_MODULATE4X:
        return "(" + a1 + " * " + a2 + ") * 4.0";
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    // This is a1 + a2 - a1 * a2 in another form: 0.5 and 0.5 give 0.5 * 0.5 + 0.5 = 0.75.
    case D3DTOP_ADDSMOOTH:
        return a2 + " * (1.0 - " + a1 + ") + " + a1;
    // GLSL's mix(x, y, f) is x * (1 - f) + y * f, so argument 2 goes first: a diffuse alpha of
    // 0.25 gives a quarter of argument 1 and three quarters of argument 2.
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a2 + " * (1.0 - tex.a) + " + a1;
    // In the four operations from here the alpha of argument 1 is a float beside vec3 terms in the
    // colour case; GLSL spreads it over the three components.
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return a1Alpha + " * " + a2 + " + " + a1;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return a1 + " * " + a2 + " + " + a1Alpha;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return "(1.0 - " + a1Alpha + ") * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "(1.0 - " + a1 + ") * " + a2 + " + " + a1Alpha;
    // The arguments are read as colours even for alpha, because a dot product needs three
    // components. Each is widened from 0..1 to -1..1, so 0.5 stands for zero: (1.0, 0.5, 0.5) with
    // itself gives 1.0. A negative result is cut to 0 by the clamp in WriteStage.
    case D3DTOP_DOTPRODUCT3:
    {
        const std::string c1 = Arg(args[1], false), c2 = Arg(args[2], false);
        const std::string dot = "dot(" + c1 + " * 2.0 - 1.0, " + c2 + " * 2.0 - 1.0)";
        return alpha ? dot : "vec3(" + dot + ")";
    }
    case D3DTOP_MULTIPLYADD:
        return a1 + " * " + a2 + " + " + a0;
    // Argument 0 is the weight, per component for colours: 1 gives argument 1 and 0 gives argument
    // 2.
    case D3DTOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: // disabled alpha and the bump-mapping operations
        return pass;
    }
}

void WriteStage(std::ostringstream& out, const cGLFragmentKey::cStage& stage, int index)
{
    // `tex` is overwritten at each stage, so a stage sees only its own texture. The projective
    // lookup divides the coordinates by their last component.
    out << "    tex = texture2DProj(uStage" << index << ", gl_TexCoord[" << index << "]);\n";
    // Dot products go into alpha as well, whatever the alpha operation.
    const bool dotAlpha = stage.colourOp == D3DTOP_DOTPRODUCT3;
    // Colour and alpha go into variables of their own first, so the alpha operation still reads
    // the `current` the stage began with. The clamp limits what the next stage sees: MODULATE4X of
    // 0.5 and 0.75 makes 1.5, passed on as 1.0.
    out << "    colour = clamp(" << Operation(stage.colourOp, stage.colourArgs, false) << ", 0.0, 1.0);\n";
    out << "    alpha = clamp("
        << (dotAlpha ? Operation(stage.colourOp, stage.colourArgs, true)
                     : Operation(stage.alphaOp, stage.alphaArgs, true))
        << ", 0.0, 1.0);\n";
    // A stage that writes `temp` leaves `current` alone, so the next stage's D3DTA_CURRENT is
    // still the result from before it.
    out << "    " << ((stage.result & D3DTA_SELECTMASK) == D3DTA_TEMP ? "temp" : "current")
        << " = vec4(colour, alpha);\n";
}

std::string FogFactor(uint32_t mode)
{
    switch (mode)
    {
    case D3DFOG_EXP:
        return "exp(-gl_Fog.density * gl_FogFragCoord)";
    case D3DFOG_EXP2:
        return "exp(-(gl_Fog.density * gl_FogFragCoord) * (gl_Fog.density * gl_FogFragCoord))";
    // Linear fog, with gl_Fog.scale being 1 / (end - start): from 10 to 50, a coordinate of 20
    // gives 30 / 40 = 0.75. The caller clamps the factor and leaves out D3DFOG_NONE, which would
    // otherwise land here.
    default:
        return "(gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale";
    }
}
} // namespace

std::vector<uint32_t> cGLFragmentKey::Packed() const
{
    // Three leading words, then nine for each stage, so two stages make 21 words. State that
    // changes the generated text has to be in here, or cGLPrograms would hand out a program made
    // for other state.
    std::vector<uint32_t> words = {uint32_t(stages.size()), colourSum ? 1u : 0u, fogMode};
    for (const cStage& s : stages)
        words.insert(words.end(), {s.colourOp, s.colourArgs[0], s.colourArgs[1], s.colourArgs[2], s.alphaOp,
                                   s.alphaArgs[0], s.alphaArgs[1], s.alphaArgs[2], s.result});
    return words;
}

bool GLStagesNeedProgram(const cGLFragmentKey& key)
{
    // Colour sum and fog do not count, as the fixed pipeline can do both; they only shape the text
    // once a stage calls for a program.
    for (const cGLFragmentKey::cStage& s : key.stages)
        if ((s.result & D3DTA_SELECTMASK) == D3DTA_TEMP || ReadsProgramOnlySource(s.colourOp, s.colourArgs) ||
            ReadsProgramOnlySource(s.alphaOp, s.alphaArgs))
            return true;
    return false;
}

std::string GLFragmentProgramText(const cGLFragmentKey& key)
{
    std::ostringstream out;
    out << "#version 120\nuniform vec4 uFactor;\n";
    // Samplers are declared for the key's stages only, numbered by position in the vector.
    for (size_t i = 0; i < key.stages.size(); ++i)
        out << "uniform sampler2D uStage" << i << ";\n";
    // `current` starts as the diffuse colour, so a first stage reading D3DTA_CURRENT gets diffuse,
    // and a key without stages draws plain diffuse. `temp` starts at zero so that reading it
    // before any stage writes it is defined.
    out << "\nvoid main()\n{\n"
           "    vec4 diffuse = gl_Color;\n    vec4 specular = gl_SecondaryColor;\n"
           "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n"
           "    vec4 tex;\n    vec3 colour;\n    float alpha;\n";
    for (size_t i = 0; i < key.stages.size(); ++i)
        WriteStage(out, key.stages[i], int(i));
    out << "    vec4 result = current;\n";
    // The sum comes before the fog so that the highlight is fogged too; alpha takes no part in
    // either step.
    if (key.colourSum)
        out << "    result.rgb = clamp(result.rgb + specular.rgb, 0.0, 1.0);\n";
    // A factor of 1 keeps the colour and 0 gives pure fog colour.
    if (key.fogMode != D3DFOG_NONE)
        out << "    result.rgb = mix(gl_Fog.color.rgb, result.rgb, clamp(" << FogFactor(key.fogMode)
            << ", 0.0, 1.0));\n";
    out << "    gl_FragColor = result;\n}\n";
    return out.str();
}
