// A vs.1.1 vertex shader read from its tokens and checked whole before
// anything runs it.
//
// The tokens come from shader files, so every rule is checked: the version
// token 0xFFFE0101; known opcodes with their parameter counts; registers
// within vs.1.1's files (v0-v15, r0-r11, c0-c95, a0, the outputs), read
// and written only where vs.1.1 allows (a0 written as a0.x only); relative
// addressing on constant sources only; no modifiers but negation; at most
// 128 instructions; comments skipped by their length; the end token inside
// the stream. A stream breaking any rule is refused with its first fault.
#pragma once

#include "Platform/Direct3D/VertexShaderTokens.h"

#include <cstddef>
#include <vector>

enum class eShaderFault
{
    eNone,
    eVersion,          // no version token, or another version
    eUnknownOpcode,    // an opcode vs.1.1 does not have, or reserved bits set
    eMissingParameter, // the instruction's parameters are not all there
    eExtraParameter,   // a parameter token where an instruction belongs
    eRegisterNumber,   // a register past the end of its file
    eRegisterUse,      // a register read or written where vs.1.1 forbids
    eRelativeAddress,  // relative addressing on anything but a constant source
    eModifier,         // a source modifier other than negation, or reserved bits
    eWriteMask,        // an empty write mask, or a0 written other than as a0.x
    eTooLong,          // more than 128 instructions
    eComment,          // a comment running past the end of the stream
    eNoEnd,            // the stream ends without the end token
};

struct cShaderParameter
{
    VertexShaderTokens::eRegisterFile file = VertexShaderTokens::eTemp;
    uint32_t number = 0;
    uint32_t mask = 0;    // destinations: write mask, bit 0 = x
    uint32_t swizzle = 0; // sources: component of each lane, x = 0
    bool negate = false;
    bool relative = false;
};

struct cShaderInstruction
{
    VertexShaderTokens::eOpcode opcode = VertexShaderTokens::eNop;
    cShaderParameter destination;
    cShaderParameter sources[3];
    int sourceCount = 0;
};

struct cVertexShaderCode
{
    std::vector<cShaderInstruction> instructions;
};

// Reads `count` tokens. On success fills `code` (when given) and answers
// eShaderFault::eNone.
eShaderFault ParseVertexShaderCode(const uint32_t* tokens, size_t count, cVertexShaderCode* code);
