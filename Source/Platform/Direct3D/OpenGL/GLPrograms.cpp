// Compiling, linking and keeping the device's GLSL objects.
#include "Platform/Direct3D/OpenGL/GLPrograms.h"

#include "Platform/Direct3D/OpenGL/GLFragmentProgram.h"
#include "Platform/Direct3D/OpenGL/GLVertexProgram.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace
{
// Link gives input register n the attribute location n, from 0 to 15.
constexpr int kInputRegisters = 16;
// The number of sampler names, uStage0 to uStage7, that Link looks up.
constexpr int kStages = 8;

// Returns 0 when compilation fails, after deleting the shader object, so callers have nothing to
// release.
unsigned Compile(GLenum kind, const std::string& text)
{
    const GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    glDeleteShader(shader);
    return 0;
}
} // namespace

bool cGLPrograms::AddVertexShader(uint32_t handle, const std::string& text)
{
    // A refused shader leaves the map untouched, so Get goes on returning 0 for a handle that has
    // no entry.
    const unsigned shader = Compile(GL_VERTEX_SHADER, text);
    if (shader == 0)
        return false;
    m_VertexShaders[handle] = shader;
    return true;
}

void cGLPrograms::RemoveVertexShader(uint32_t handle)
{
    // The handle is only the first half of the program key, so the whole map is walked to find
    // each fragment variant linked with it. erase() returns the next entry, which keeps the
    // iteration valid.
    for (auto it = m_Programs.begin(); it != m_Programs.end();)
    {
        if (it->first.first == handle)
        {
            glDeleteProgram(it->second);
            it = m_Programs.erase(it);
        }
        else
            ++it;
    }
    if (auto shader = m_VertexShaders.find(handle); shader != m_VertexShaders.end())
    {
        glDeleteShader(shader->second);
        m_VertexShaders.erase(shader);
    }
}

unsigned cGLPrograms::Get(uint32_t handle, const cGLFragmentKey* fragment)
{
    // No fragment key is stored as an empty vector. Packed() yields at least three words, so it
    // cannot be confused with a real key, not even one without stages.
    auto key = std::make_pair(handle, fragment ? fragment->Packed() : std::vector<uint32_t>());
    if (auto found = m_Programs.find(key); found != m_Programs.end())
        return found->second;
    unsigned vertexShader = 0;
    if (handle != 0)
    {
        const auto shader = m_VertexShaders.find(handle);
        if (shader == m_VertexShaders.end())
            return 0;
        vertexShader = shader->second;
    }
    const unsigned program = Link(vertexShader, fragment);
    // Only successes are kept, so a pair that fails is tried again at its next use.
    if (program != 0)
        m_Programs.emplace(std::move(key), program);
    return program;
}

unsigned cGLPrograms::Link(unsigned vertexShader, const cGLFragmentKey* fragment)
{
    unsigned fragmentShader = 0;
    if (fragment)
    {
        // Fragment shaders are cached apart from programs: two vertex shaders drawn with the same
        // key link two programs but compile the fragment text once.
        const std::vector<uint32_t> key = fragment->Packed();
        auto found = m_FragmentShaders.find(key);
        if (found == m_FragmentShaders.end())
        {
            const unsigned shader = Compile(GL_FRAGMENT_SHADER, GLFragmentProgramText(*fragment));
            if (shader == 0)
                return 0;
            found = m_FragmentShaders.emplace(key, shader).first;
        }
        fragmentShader = found->second;
    }
    const GLuint program = glCreateProgram();
    if (vertexShader != 0)
    {
        glAttachShader(program, vertexShader);
        // Attribute locations take effect at linking, so they are bound before glLinkProgram.
        // Names the shader does not use do no harm.
        for (int reg = 0; reg < kInputRegisters; ++reg)
            glBindAttribLocation(program, GLuint(reg), GLVertexAttributeName(reg).c_str());
    }
    if (fragmentShader != 0)
        glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        glDeleteProgram(program);
        return 0;
    }
    // Stage i samples texture unit i; the program in use stays in use.
    GLint inUse = 0;
    // glUniform1i acts on the program in use, so the new one is installed for a moment and the
    // former one put back. Without this step every sampler would keep its initial value 0 and read
    // unit 0.
    glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    glUseProgram(program);
    for (int stage = 0; stage < kStages; ++stage)
    {
        const std::string name = "uStage" + std::to_string(stage);
        // The location is -1 for stages the program lacks or whose sampler was optimised away.
        if (const GLint location = glGetUniformLocation(program, name.c_str()); location >= 0)
            glUniform1i(location, stage);
    }
    glUseProgram(GLuint(inUse));
    return program;
}

void cGLPrograms::DeleteAll()
{
    for (const auto& [key, program] : m_Programs)
        glDeleteProgram(program);
    for (const auto& [handle, shader] : m_VertexShaders)
        glDeleteShader(shader);
    for (const auto& [key, shader] : m_FragmentShaders)
        glDeleteShader(shader);
    // Emptying the maps keeps a later call from deleting the same names twice.
    Abandon();
}

void cGLPrograms::Abandon()
{
    m_Programs.clear();
    m_VertexShaders.clear();
    m_FragmentShaders.clear();
}
