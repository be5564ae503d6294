// libFuzzer target: the vertex-shader checks, the GLSL they lead to, and
// the declaration reader (see VertexShaderFuzzBody.h).
#include "fuzz/Direct3D/VertexShaderFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    direct3d_fuzz::FuzzVertexShader(data, size);
    return 0;
}
