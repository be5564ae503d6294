/*
 * Builds a device vertex shader from a file's tokens and keeps the tokens so that the handle can
 * be made again on a later device. The constructor reads the file once and calls CreateHandle;
 * GetHandle calls it again when the handle is not current. m_Refusal carries the outcome of the
 * last attempt, and Load turns a set refusal into a warning and null.
 */
#include "Common/Win32/Shader.h"

#include "Common/System/File.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Win32/PathResolver.h"

#include <algorithm>
#include <memory>

namespace
{
const char* const kTooLarge = "the file is larger than 65536 bytes";
const char* const kRefusedByDevice = "the device refused its tokens";
const char* const kNoDevice = "there is no device";
const char* const kWarningFormat = "Vertex shader %s was not made: %s";
} // namespace

cShader::cShader(const CString& fileName, const uint32_t* declaration) : m_FileName(fileName), m_Declaration(declaration)
{
}

void cShader::DropReference()
{
    // At 0 the unsigned count would wrap to 4294967295. A new shader therefore needs AddReference
    // before a release can delete it.
    if (m_RefCount == 0)
        return;
    if (--m_RefCount == 0)
        delete this;
}

cVertexShader::cVertexShader(const uint32_t* declaration, const CString& fileName) : cShader(fileName, declaration)
{
    if (!fileName.IsEmpty())
    {
        cFile file(fileName, kFileRead, false, ePathOrigin::eOutside);
        const int size = file.GetLength();
        if (size > kMaxVertexShaderFileSize)
        {
            m_Refusal = kTooLarge;
            return;
        }
        // At least one token, so that an empty file still counts as read in GetHandle. A file of
        // 10 bytes takes 3 tokens, the last 2 bytes staying zero.
        m_Tokens.assign(std::max<size_t>(1, size_t(size + 3) / 4), 0);
        file.ReadExactly(m_Tokens.data(), size);
        m_TokenBytes = uint32_t(size);
    }
    CreateHandle();
}

cVertexShader::~cVertexShader() = default;

uint32_t cVertexShader::GetHandle()
{
    // A file refused unread stays without a handle on every device.
    const bool unread = !m_FileName.IsEmpty() && m_Tokens.empty();
    if (!m_Handle.IsCurrent() && !unread)
        CreateHandle();
    return m_Handle.Get();
}

void cVertexShader::CreateHandle()
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    const uint32_t* tokens = m_FileName.IsEmpty() ? nullptr : m_Tokens.data();
    uint32_t handle = 0;
    if (!device)
        m_Refusal = kNoDevice;
    else if (FAILED(device->CreateVertexShader(m_Declaration, tokens, &handle, D3DUSAGE_SOFTWAREPROCESSING, m_TokenBytes)))
        m_Refusal = kRefusedByDevice;
    else
        m_Refusal = nullptr;
    // Reached on failure too, so a handle from an earlier device gives way to 0.
    m_Handle.Reset(handle);
}

cVertexShader* cVertexShader::Load(const uint32_t* declaration, const CString& name)
{
    auto shader = std::make_unique<cVertexShader>(declaration, CString(kVertexShaderFolder) + name);
    if (shader->GetRefusal())
    {
        WarningLog.Printf(kWarningFormat, shader->GetFileName().GetString(), shader->GetRefusal());
        return nullptr;
    }
    return shader.release();
}
