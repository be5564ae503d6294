// Reading and checking vs.1.1 token streams.
#include "Platform/Direct3D/VertexShaderCode.h"

#include <iterator>

using namespace VertexShaderTokens;

namespace
{
// Tests the file alone; the tighter rules for a0 are in ReadDestination.
bool IsWritable(eRegisterFile file)
{
    return file == eTemp || file == eAddress || file == eRasterOut || file == eAttributeOut || file == eTexCoordOut;
}

bool IsReadable(eRegisterFile file) { return file == eTemp || file == eInput || file == eConst; }

eShaderFault ReadRegister(uint32_t token, cShaderParameter& parameter)
{
    // Three bits can name file 7, but the table ends at 6, so the value is checked before it is
    // cast or used as an index.
    const uint32_t file = token >> kRegisterTypeShift & kRegisterTypeMask;
    if (file >= std::size(kRegisterCounts))
        return eShaderFault::eRegisterUse;
    parameter.file = eRegisterFile(file);
    parameter.number = token & kRegisterNumberMask;
    if (parameter.number >= kRegisterCounts[file])
        return eShaderFault::eRegisterNumber;
    return eShaderFault::eNone;
}

eShaderFault ReadDestination(uint32_t token, eOpcode opcode, cShaderParameter& parameter)
{
    // Must come before the reserved-bits test: kDestinationReserved includes this bit too, and
    // would report eModifier instead.
    if (token & kRelativeBit)
        return eShaderFault::eRelativeAddress;
    if (token & kDestinationReserved)
        return eShaderFault::eModifier;
    if (const eShaderFault fault = ReadRegister(token, parameter); fault != eShaderFault::eNone)
        return fault;
    // Only mov may write a0; any other opcode with that destination is refused.
    if (!IsWritable(parameter.file) || (parameter.file == eAddress && opcode != eMov))
        return eShaderFault::eRegisterUse;
    parameter.mask = token >> kWriteMaskShift & kWriteMaskAll;
    if (parameter.mask == 0 || (parameter.file == eAddress && parameter.mask != 1))
        return eShaderFault::eWriteMask;
    return eShaderFault::eNone;
}

// `rows`: registers read from this one on (a matrix instruction's second
// source), which must all lie in the file.
eShaderFault ReadSource(uint32_t token, int rows, cShaderParameter& parameter)
{
    // kSourceReserved leaves out the relative bit, which is judged below once the register file is
    // known.
    const uint32_t modifier = token >> kModifierShift & kModifierMask;
    if ((token & kSourceReserved) || (modifier != 0 && modifier != kModifierNegate))
        return eShaderFault::eModifier;
    if (const eShaderFault fault = ReadRegister(token, parameter); fault != eShaderFault::eNone)
        return fault;
    if (!IsReadable(parameter.file))
        return eShaderFault::eRegisterUse;
    parameter.relative = (token & kRelativeBit) != 0;
    if (parameter.relative && parameter.file != eConst)
        return eShaderFault::eRelativeAddress;
    // A matrix instruction reads consecutive registers: four rows from c92 end at c95 and pass (92
    // + 4 = 96), from c93 they do not. With relative addressing the register depends on a0.x at
    // run time, so only the base number has been checked, by ReadRegister.
    if (!parameter.relative && parameter.number + uint32_t(rows) > kRegisterCounts[parameter.file])
        return eShaderFault::eRegisterNumber;
    parameter.swizzle = token >> kSwizzleShift & kSwizzleMask;
    parameter.negate = modifier == kModifierNegate;
    return eShaderFault::eNone;
}

// Reads the instruction whose token is tokens[0]; `available` tokens follow
// from there on.
eShaderFault ReadInstruction(const uint32_t* tokens, size_t available, cShaderInstruction& instruction,
                             size_t& used)
{
    const uint32_t token = tokens[0];
    // Any bit set above the low 16 makes the token unknown, even when its opcode is valid.
    const cOpcodeInfo* info = (token & ~kOpcodeMask) == 0 ? FindOpcode(token) : nullptr;
    if (!info)
        return eShaderFault::eUnknownOpcode;
    instruction.opcode = info->opcode;
    instruction.sourceCount = info->sources;
    // mad has three sources, so it takes four parameters and `used` becomes 5; nop takes none and
    // uses one token.
    const size_t parameters = info->opcode == eNop ? 0 : size_t(1 + info->sources);
    // The bound is tested before the token is read, so a stream cut off inside an instruction is
    // not read past its end. All parameters are known to be present before any is decoded.
    for (size_t k = 1; k <= parameters; ++k)
        if (k >= available || !(tokens[k] & kParameterBit))
            return eShaderFault::eMissingParameter;
    used = 1 + parameters;
    if (parameters == 0)
        return eShaderFault::eNone;
    if (const eShaderFault fault = ReadDestination(tokens[1], info->opcode, instruction.destination);
        fault != eShaderFault::eNone)
        return fault;
    for (int s = 0; s < info->sources; ++s)
    {
        // Only the second source of a matrix instruction spans several registers.
        const int rows = s == 1 && info->matrixRows > 0 ? info->matrixRows : 1;
        if (const eShaderFault fault = ReadSource(tokens[2 + s], rows, instruction.sources[s]);
            fault != eShaderFault::eNone)
            return fault;
    }
    return eShaderFault::eNone;
}
} // namespace

// Instructions gather in a local list that is moved out only after the end token, so a refused
// stream leaves `code` untouched. With a null `code` the call only checks the stream.
eShaderFault ParseVertexShaderCode(const uint32_t* tokens, size_t count, cVertexShaderCode* code)
{
    if (!tokens || count == 0 || tokens[0] != kVersion)
        return eShaderFault::eVersion;
    std::vector<cShaderInstruction> instructions;
    size_t at = 1;
    for (;;)
    {
        if (at >= count)
            return eShaderFault::eNoEnd;
        const uint32_t token = tokens[at];
        if (token == kEnd)
            break;
        // Instructions consume their own parameters, so bit 31 here means a surplus one. It is
        // tested first because such a token could also carry the comment opcode in its low bits.
        if (token & kParameterBit)
            return eShaderFault::eExtraParameter;
        if ((token & kOpcodeMask) == kCommentOpcode)
        {
            const size_t length = token >> kCommentSizeShift & kCommentSizeMask;
            // `count - at` includes the comment token itself, so the text must be shorter than
            // that. At token 5 of 10, a length of 4 passes and leads to eNoEnd on the next turn; 5
            // is refused here.
            if (length >= count - at)
                return eShaderFault::eComment;
            at += 1 + length;
            continue;
        }
        // Checked before reading, so the 128th instruction is accepted and the 129th refused. A
        // nop counts, comments do not.
        if (instructions.size() >= size_t(kMaxInstructions))
            return eShaderFault::eTooLong;
        cShaderInstruction instruction;
        size_t used = 0;
        if (const eShaderFault fault = ReadInstruction(tokens + at, count - at, instruction, used);
            fault != eShaderFault::eNone)
            return fault;
        instructions.push_back(instruction);
        // `used` is at least 1 after a successful read, so the loop always moves forward.
        at += used;
    }
    if (code)
        code->instructions = std::move(instructions);
    return eShaderFault::eNone;
}
