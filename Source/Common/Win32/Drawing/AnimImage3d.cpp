#include "Common/Win32/Drawing/AnimImage3d.h"

#include "Common/System/DirFinder.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Common/Win32/GfxApi.h"

namespace
{
constexpr const char* kFrameFormat = "%s%03d.tga";
constexpr int kSequenceTileSize = 32;
constexpr int kListTileSize = 128;
constexpr uint32_t kWhite = 0xFFFFFFFF;

CString FrameName(const CString& base, int number)
{
    CString name;
    name.Format(kFrameFormat, base.GetString(), number);
    return name;
}
} // namespace

cAnimImage3d::cAnimImage3d(const CString& baseName)
{
    const cDirFinder* index = cDirFinder::Instance();
    for (int n = index->FileExists(FrameName(baseName, 0)) ? 0 : 1; index->FileExists(FrameName(baseName, n)); ++n)
        m_Frames.Add(cImage3dServer::Instance()->GetImage(FrameName(baseName, n), kSequenceTileSize,
                                                          kSequenceTileSize, D3DFMT_UNKNOWN));
}

cAnimImage3d::cAnimImage3d(const tArray<CString>& names)
{
    for (const CString& name : names)
        m_Frames.Add(cImage3dServer::Instance()->GetImage(name, kListTileSize, kListTileSize, D3DFMT_UNKNOWN));
}

cAnimImage3d::~cAnimImage3d()
{
    for (cImage3d* frame : m_Frames)
        frame->DropReference();
    m_Frames.Free();
}

void cAnimImage3d::SetPosition(float x, float y)
{
    m_Position[0] = x;
    m_Position[1] = y;
}

cImage3d* cAnimImage3d::CurrentFrame() const
{
    return m_Frame >= 0 && m_Frame < m_Frames.count ? m_Frames[m_Frame] : nullptr;
}

void cAnimImage3d::Draw()
{
    if (cImage3d* frame = CurrentFrame())
        cGfxApi::DrawImage(frame, m_Position[0], m_Position[1], kWhite);
}

void cAnimImage3d::DrawScaled()
{
    if (cImage3d* frame = CurrentFrame())
        cGfxApi::DrawImageScaled(frame, m_Position[0], m_Position[1], kWhite);
}
