#include "Common/Win32/Shader.h"

#include "Common/System/File.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Win32/PathResolver.h"

#include <memory>

namespace
{
const char* const kTooLarge = "the file is larger than 65536 bytes";
const char* const kRefusedByDevice = "the device refused its tokens";
const char* const kOutsideTheData = "the name leaves the data tree";
const char* const kNoDevice = "there is no device";
const char* const kWarningFormat = "Vertex shader %s was not made: %s";
} // namespace

cShader::cShader(const CString& fileName, const uint32_t* declaration) : m_FileName(fileName), m_Declaration(declaration)
{
}

void cShader::DropReference()
{
    if (m_RefCount == 0)
        return;
    if (--m_RefCount == 0)
        delete this;
}

cVertexShader::cVertexShader(const uint32_t* declaration, const CString& fileName) : cShader(fileName, declaration)
{
    if (fileName.IsEmpty())
    {
        CreateHandle(nullptr, 0);
        return;
    }
    cFile file(fileName, kFileRead, false, ePathOrigin::eOutside);
    const int size = file.GetLength();
    if (size > kMaxVertexShaderFileSize)
    {
        m_Refusal = kTooLarge;
        return;
    }
    // Whole tokens only; a trailing partial token is left to the validation.
    const int tokenCount = (size + 3) / 4;
    auto tokens = std::make_unique<uint32_t[]>(size_t(tokenCount > 0 ? tokenCount : 1));
    file.ReadExactly(tokens.get(), size);
    CreateHandle(tokens.get(), uint32_t(size));
}

cVertexShader::~cVertexShader() { cGfxApi::DeleteVertexShader(m_Handle); }

void cVertexShader::CreateHandle(const uint32_t* tokens, uint32_t bytes)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    uint32_t handle = 0;
    if (!device)
    {
        m_Refusal = kNoDevice;
        return;
    }
    if (FAILED(device->CreateVertexShader(m_Declaration, tokens, &handle, D3DUSAGE_SOFTWAREPROCESSING, bytes)))
    {
        m_Refusal = kRefusedByDevice;
        return;
    }
    m_Handle = handle;
}

cVertexShader* cVertexShader::Load(const uint32_t* declaration, const CString& name)
{
    const CString fileName = CString(kVertexShaderFolder) + name;
    try
    {
        cPathResolver::Instance().Resolve(fileName, ePathOrigin::eOutside);
    }
    catch (const cPathError&)
    {
        WarningLog.Printf(kWarningFormat, fileName.GetString(), kOutsideTheData);
        return nullptr;
    }
    auto shader = std::make_unique<cVertexShader>(declaration, fileName);
    if (shader->GetRefusal())
    {
        WarningLog.Printf(kWarningFormat, fileName.GetString(), shader->GetRefusal());
        return nullptr;
    }
    return shader.release();
}
