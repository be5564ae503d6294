// The OpenGL device's GLSL objects: one compiled vertex shader per vs.1.1
// shader handle, and linked programs made on first use for each pair of a
// vertex shader (or the fixed vertex pipeline) and a fragment key (or the
// fixed fragment pipeline). The device owns them; they are deleted with
// their handle, or with the device while its context is still there.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct cGLFragmentKey;

class cGLPrograms
{
public:
    cGLPrograms() = default;
    cGLPrograms(const cGLPrograms&) = delete;
    cGLPrograms& operator=(const cGLPrograms&) = delete;

    // Compiles the vertex shader of `handle`; false when OpenGL refuses it.
    bool AddVertexShader(uint32_t handle, const std::string& text);
    // Deletes the vertex shader of `handle` and every program made with it.
    void RemoveVertexShader(uint32_t handle);

    // The program of vertex shader `handle` (0: the fixed vertex pipeline)
    // and `fragment` (null: the fixed fragment pipeline), linked on first
    // use; 0 when it cannot be made.
    unsigned Get(uint32_t handle, const cGLFragmentKey* fragment);

    // Deletes every OpenGL object (the context must be current).
    void DeleteAll();
    // Forgets them without OpenGL calls, their context being gone.
    void Abandon();

private:
    unsigned Link(unsigned vertexShader, const cGLFragmentKey* fragment);

    std::map<uint32_t, unsigned> m_VertexShaders;
    std::map<std::pair<uint32_t, std::vector<uint32_t>>, unsigned> m_Programs;
    std::map<std::vector<uint32_t>, unsigned> m_FragmentShaders;
};
