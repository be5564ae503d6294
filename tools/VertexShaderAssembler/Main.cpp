// vsasm SOURCE TOKENS: assembles the vs.1.1 text of SOURCE into the token
// file TOKENS (32-bit little-endian words). Errors go to stderr as
// "SOURCE(LINE): message" and the exit status is 1; nothing is written then.
#include "VertexShaderAssembler/Assembler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vsasm SOURCE TOKENS\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint32_t> tokens;
    cAssemblyError error;
    if (!AssembleVertexShader(text, tokens, error))
    {
        std::fprintf(stderr, "%s(%d): %s\n", argv[1], error.line, error.message.c_str());
        return 1;
    }
    std::string bytes;
    for (uint32_t token : tokens)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char(token >> shift & 0xFF);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
