/*
 * Loads a list of pictures from the image server and draws the one the frame number selects. Both
 * constructors reduce to a list of names that goes through AddFrames, which holds one reference
 * per loaded frame until ReleaseFrames drops them. Drawing goes through CurrentFrame, so an empty
 * sequence draws nothing.
 */
#include "Common/Win32/Drawing/AnimImage3d.h"

#include "Common/System/DataErrors.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Exception.h"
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
    tArray<CString> names;
    // Files 000, 001 and 003 give two frames, since the gap at 002 ends the search. With neither
    // 000 nor 001 the list stays empty.
    for (int n = index->FileExists(FrameName(baseName, 0)) ? 0 : 1; index->FileExists(FrameName(baseName, n)); ++n)
        names.Add(FrameName(baseName, n));
    AddFrames(names, kSequenceTileSize);
}

cAnimImage3d::cAnimImage3d(const tArray<CString>& names) { AddFrames(names, kListTileSize); }

cAnimImage3d::~cAnimImage3d() { ReleaseFrames(); }

void cAnimImage3d::AddFrames(const tArray<CString>& names, int tileSize)
{
    // An error that leaves the constructor leaves no destructor to give
    // back the frames taken before it.
    try
    {
        for (const CString& name : names)
            AddFrame(name, tileSize);
    }
    catch (...)
    {
        ReleaseFrames();
        throw;
    }
}

void cAnimImage3d::AddFrame(const CString& name, int tileSize)
{
    try
    {
        m_Frames.Add(cImage3dServer::Instance()->GetImage(name, tileSize, tileSize, D3DFMT_UNKNOWN));
    }
    catch (const cException& error)
    {
        // If this returns instead of throwing, nothing was added for the name, and the frames
        // after it take numbers one lower.
        cDataErrors::PassOnNamingFile(error, name);
    }
}

void cAnimImage3d::ReleaseFrames()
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
    // SetFrame and the pointer from GetFrameAddress store numbers unchecked, so the range is
    // tested here at each draw.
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
