// Vertex shaders: a device handle made from a compiled vs.1.1 shader file
// and a vertex-shader declaration, shared by the material passes that
// hold it.
//
// A shader counts its holders (0 when made); the holder whose release
// brings the count to 0 deletes it. Its file is outside input: the name is
// confined to the data tree, a file larger than kMaxVertexShaderFileSize is
// not read, and the device validates the tokens before it makes a handle.
// Load reports a shader that could not be made on the warning channel and
// gives none.
#pragma once

#include "Common/Win32/VertexShaderHandle.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

// The folder of the vertex shader files material files name.
inline constexpr const char* kVertexShaderFolder = "SHADERS/VERTEXSHADERS/";
// Larger shader files are refused unread.
inline constexpr int kMaxVertexShaderFileSize = 64 * 1024;

class cShader
{
public:
    cShader(const CString& fileName, const uint32_t* declaration);
    cShader(const cShader&) = delete;
    cShader& operator=(const cShader&) = delete;
    virtual ~cShader() = default;

    void AddReference() { ++m_RefCount; }
    // Deletes the shader when the count comes to 0; a count already at 0
    // stays there.
    void DropReference();

    const CString& GetFileName() const { return m_FileName; }
    uint32_t GetRefCount() const { return m_RefCount; }

protected:
    CString m_FileName;
    const uint32_t* m_Declaration; // not owned
    uint32_t m_RefCount = 0;
};

// The drawing a vertex shader's constants are set up for (the object, the
// camera and the lights); the scene code that draws defines it.
struct cVertexShaderSetupArguments;

class cVertexShader : public cShader
{
public:
    // Sets the shader's constants for a drawing before it is drawn.
    using tConstantSetup = void (*)(cVertexShader& shader, const cVertexShaderSetupArguments& drawing);

    // Reads the file (an empty name makes a declaration-only handle that
    // feeds the fixed-function pipeline) and creates the device shader;
    // the tokens are kept for the devices of later games.
    // Throws the file layer's error for a missing or refused file name.
    // A file that is too large or tokens the device refuses leave the
    // shader without a handle (GetHandle 0, GetRefusal says why).
    cVertexShader(const uint32_t* declaration, const CString& fileName);
    ~cVertexShader() override;

    // A new shader of `name` in kVertexShaderFolder, or null after a
    // WarningLog line naming the file and the reason when it could not be
    // made (a file too large, tokens the device refuses). A missing file,
    // or a name leaving the data tree, throws the file layer's error.
    static cVertexShader* Load(const uint32_t* declaration, const CString& name);

    // The device handle; a shader kept from an earlier device makes it again
    // on the present one (0 when that device refuses it).
    uint32_t GetHandle();
    const char* GetRefusal() const { return m_Refusal; }
    tConstantSetup GetConstantSetup() const { return m_ConstantSetup; }
    void SetConstantSetup(tConstantSetup setup) { m_ConstantSetup = setup; }

private:
    void CreateHandle();

    // The file's bytes in whole tokens (a trailing partial token zero-padded,
    // left to the device's validation); unused by a declaration-only shader.
    std::vector<uint32_t> m_Tokens;
    uint32_t m_TokenBytes = 0;
    cVertexShaderHandle m_Handle;
    tConstantSetup m_ConstantSetup = nullptr;
    const char* m_Refusal = nullptr;
};
