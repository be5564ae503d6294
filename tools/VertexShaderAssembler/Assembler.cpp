// Assembling vs.1.1 text.
#include "VertexShaderAssembler/Assembler.h"

#include "Platform/Direct3D/VertexShaderTokens.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <optional>

using namespace VertexShaderTokens;

namespace
{
// A letter's position in either string is its lane number, so z and b both give 2. The order must
// stay the same in both, because masks and swizzles are built from these positions.
constexpr std::string_view kLanes = "xyzw";
constexpr std::string_view kColourLanes = "rgba";

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The result is a view into the caller's text, not a copy, so it is valid only as long as that
// text. Carriage returns count as space, so lines ending in CR LF assemble too.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The text of a line without its comment.
std::string_view Code(std::string_view line)
{
    // A marker that is not found gives npos, the largest size_t, so the minimum picks whichever
    // comment starts first, or keeps the whole line when there is none.
    const size_t semicolon = line.find(';'), slashes = line.find("//");
    return Trim(line.substr(0, std::min(semicolon, slashes)));
}

// Accepts only one to four decimal digits, so the conversion cannot overflow. Signs and empty text
// give nullopt; whether the register exists is left to Split.
std::optional<uint32_t> Number(std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c); }))
        return std::nullopt;
    return uint32_t(std::strtoul(std::string(text).c_str(), nullptr, 10));
}

// The lane a letter names (x to w, or r to a), or -1.
int Lane(char letter)
{
    size_t lane = kLanes.find(letter);
    if (lane == std::string_view::npos)
        lane = kColourLanes.find(letter);
    return lane == std::string_view::npos ? -1 : int(lane);
}

// For a relative constant, number holds only the offset added to a0.x: "c[a0.x + 4]" gives number
// 4 with relative set.
struct cRegister
{
    eRegisterFile file;
    uint32_t number;
    bool relative = false;
};

// "c[a0.x + 4]", "c[4 + a0.x]", "c[a0.x]" or "c[4]".
std::optional<cRegister> ConstantInBrackets(std::string_view inside)
{
    std::string text = Lower(inside);
    // Spaces go first, so that the address and the plus sign can be matched as fixed text below.
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    const size_t address = text.find("a0.x");
    if (address == std::string::npos)
    {
        const std::optional<uint32_t> n = Number(text);
        return n ? std::optional<cRegister>(cRegister{eConst, *n}) : std::nullopt;
    }
    // Cutting the address out leaves the offset with its plus sign on one side: "a0.x+4" becomes
    // "+4" and "4+a0.x" becomes "4+". With no plus at either end, as in "a0.x-4", the text is
    // refused.
    text.erase(address, 4);
    if (text.empty())
        return cRegister{eConst, 0, true};
    if (text.front() == '+')
        text.erase(0, 1);
    else if (text.back() == '+')
        text.pop_back();
    else
        return std::nullopt;
    const std::optional<uint32_t> n = Number(text);
    return n ? std::optional<cRegister>(cRegister{eConst, *n, true}) : std::nullopt;
}

// The first prefix that matches decides the result; later entries are not tried. "oD1" matches
// "od" and leaves "1" as the number, while "oPos1" is refused because a fixed name allows nothing
// after it.
std::optional<cRegister> RegisterNamed(std::string_view name)
{
    const std::string lower = Lower(name);
    struct cNamed
    {
        std::string_view prefix;
        eRegisterFile file;
        int fixed; // -1: a number follows
    };
    static constexpr cNamed kNames[] = {
        {"opos", eRasterOut, int(kOutPosition)},
        {"ofog", eRasterOut, int(kOutFog)},
        {"opts", eRasterOut, int(kOutPointSize)},
        {"od", eAttributeOut, -1},
        {"ot", eTexCoordOut, -1},
        {"a0", eAddress, 0},
        {"r", eTemp, -1},
        {"v", eInput, -1},
        {"c", eConst, -1},
    };
    for (const cNamed& named : kNames)
    {
        if (lower.compare(0, named.prefix.size(), named.prefix) != 0)
            continue;
        const std::string_view rest = std::string_view(lower).substr(named.prefix.size());
        if (named.fixed >= 0)
            return rest.empty() ? std::optional<cRegister>(cRegister{named.file, uint32_t(named.fixed)}) : std::nullopt;
        const std::optional<uint32_t> n = Number(rest);
        return n ? std::optional<cRegister>(cRegister{named.file, *n}) : std::nullopt;
    }
    return std::nullopt;
}

// Turns one line into tokens. Instruction cuts it into operands, Destination and Source encode
// them, and both rely on Split to read the register. Every failure goes through Fail, which stores
// the message and returns false so that callers can simply pass the result up.
class cLineAssembler
{
public:
    explicit cLineAssembler(std::string& message) : m_Message(message) {}

    bool Instruction(std::string_view code, std::vector<uint32_t>& tokens)
    {
        const size_t space = code.find_first_of(" \t");
        const std::string opcodeName = Lower(code.substr(0, space));
        const auto info = std::find_if(std::begin(kOpcodes), std::end(kOpcodes),
                                       [&](const cOpcodeInfo& o) { return o.name == opcodeName; });
        if (info == std::end(kOpcodes))
            return Fail("unknown instruction \"" + opcodeName + "\"");
        std::vector<std::string_view> operands;
        // The operand views point into the caller's line, which must therefore outlive this call.
        std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(code.substr(space));
        while (!rest.empty())
        {
            const size_t comma = rest.find(',');
            operands.push_back(Trim(rest.substr(0, comma)));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        // Every instruction but nop has one destination besides its sources, so an opcode with two
        // sources expects three operands.
        const size_t expected = info->opcode == eNop ? 0 : size_t(1 + info->sources);
        if (operands.size() != expected)
            return Fail(std::string(info->name) + " takes " + std::to_string(expected) + " operands");
        // The opcode is appended before the operands are checked, so a failed line leaves part of
        // an instruction in tokens.
        tokens.push_back(info->opcode);
        for (size_t i = 0; i < operands.size(); ++i)
        {
            uint32_t token = 0;
            if (!(i == 0 ? Destination(operands[i], token) : Source(operands[i], token)))
                return false;
            tokens.push_back(token);
        }
        return true;
    }

private:
    bool Fail(std::string message)
    {
        m_Message = std::move(message);
        return false;
    }

    // The register and the lanes after its dot.
    bool Split(std::string_view operand, cRegister& reg, std::string& lanes)
    {
        const size_t bracket = operand.find('[');
        std::string_view name = operand;
        std::optional<cRegister> found;
        if (bracket != std::string_view::npos)
        {
            const size_t close = operand.find(']', bracket);
            if (close == std::string_view::npos || Lower(Trim(operand.substr(0, bracket))) != "c")
                return Fail("bad constant \"" + std::string(operand) + "\"");
            found = ConstantInBrackets(operand.substr(bracket + 1, close - bracket - 1));
            name = operand.substr(close + 1);
            lanes = std::string(Trim(name));
            if (!lanes.empty() && lanes.front() != '.')
                return Fail("bad constant \"" + std::string(operand) + "\"");
            lanes = lanes.empty() ? "" : Lower(lanes.substr(1));
        }
        else
        {
            const size_t dot = operand.find('.');
            found = RegisterNamed(Trim(operand.substr(0, dot)));
            lanes = dot == std::string_view::npos ? "" : Lower(operand.substr(dot + 1));
        }
        if (!found)
            return Fail("unknown register \"" + std::string(operand) + "\"");
        reg = *found;
        // For a relative constant this limits only the offset, as the value of a0.x is not known
        // here.
        if (reg.number >= kRegisterCounts[reg.file])
            return Fail("register \"" + std::string(operand) + "\" does not exist in vs.1.1");
        return true;
    }

    bool Destination(std::string_view operand, uint32_t& token)
    {
        cRegister reg;
        std::string lanes;
        if (!Split(operand, reg, lanes))
            return false;
        uint32_t mask = lanes.empty() ? kWriteMaskAll : 0;
        int previous = -1;
        for (char letter : lanes)
        {
            const int lane = Lane(letter);
            // Lanes must strictly rise, so ".zx" and ".xx" fail. An unknown letter gives -1, which
            // is never above previous, so the same test catches it. For ".xz" the mask becomes 1 |
            // 4 = 5.
            if (lane <= previous)
                return Fail("bad write mask \"" + lanes + "\"");
            mask |= 1u << lane;
            previous = lane;
        }
        if (reg.relative)
            return Fail("a destination cannot be addressed relatively");
        // The qualified name is needed because this member hides the token function of the same
        // name.
        token = VertexShaderTokens::Destination(reg.file, reg.number, mask);
        return true;
    }

    bool Source(std::string_view operand, uint32_t& token)
    {
        // The minus sign must come off before Split, which would otherwise take it as part of the
        // register name.
        const bool negate = !operand.empty() && operand.front() == '-';
        if (negate)
            operand = Trim(operand.substr(1));
        cRegister reg;
        std::string lanes;
        if (!Split(operand, reg, lanes))
            return false;
        uint32_t swizzle = kNoSwizzle;
        if (!lanes.empty())
        {
            if (lanes.size() > 4)
                return Fail("bad swizzle \"" + lanes + "\"");
            swizzle = 0;
            for (size_t i = 0; i < 4; ++i)
            {
                // Each lane takes two bits, the first one lowest, and the last letter fills the
                // missing places. ".xy" reads as x, y, y, y and gives 0 + 4 + 16 + 64 = 84;
                // ".wzyx" gives 3 + 8 + 16 + 0 = 27.
                const int lane = Lane(lanes[std::min(i, lanes.size() - 1)]);
                if (lane < 0)
                    return Fail("bad swizzle \"" + lanes + "\"");
                swizzle |= uint32_t(lane) << (2 * i);
            }
        }
        token = VertexShaderTokens::Source(reg.file, reg.number, swizzle, negate, reg.relative);
        return true;
    }

    // Refers to the caller's string, which must outlive the assembler.
    std::string& m_Message;
};
} // namespace

// Stops at the first error. tokens is cleared at the start, but after a failure it may hold a
// partial stream, so use it only when the result is true. error.line is also set while lines
// assemble well, so it does not by itself signal an error.
bool AssembleVertexShader(std::string_view text, std::vector<uint32_t>& tokens, cAssemblyError& error)
{
    tokens.clear();
    cLineAssembler assembler(error.message);
    bool versionSeen = false;
    int line = 0, instructions = 0;
    while (!text.empty())
    {
        ++line;
        const size_t end = text.find('\n');
        const std::string_view code = Code(text.substr(0, end));
        // Moving on before the line is handled lets the continue statements below skip ahead
        // without looping forever on the same line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (code.empty())
            continue;
        error.line = line;
        if (!versionSeen)
        {
            const std::string version = Lower(code);
            if (version != "vs.1.1" && version != "vs_1_1")
            {
                error.message = "the shader must begin with vs.1.1";
                return false;
            }
            tokens.push_back(kVersion);
            versionSeen = true;
            continue;
        }
        if (!assembler.Instruction(code, tokens))
            return false;
        // The version line is not counted. Exactly kMaxInstructions are accepted, and the error
        // names the line of the first one beyond that.
        if (++instructions > kMaxInstructions)
        {
            error.message = "more than " + std::to_string(kMaxInstructions) + " instructions";
            return false;
        }
    }
    // Reached when the text is empty or holds only blank lines and comments; the line reported is
    // then the last one read, or 0 for empty text.
    if (!versionSeen)
    {
        error = {line, "the shader must begin with vs.1.1"};
        return false;
    }
    tokens.push_back(kEnd);
    return true;
}
