// cAnimImage3d: a numbered sequence of pictures ("<base>000.tga",
// "<base>001.tga", ...) shown one at a time, as a simple flip-book.
//
// A picture that is there but that the image reader refuses is the
// designer's broken data: its error is passed on naming the file
// (cDataErrors::PassOnNamingFile). Played, the sequence is not made; in the
// editor form the designer is told once and the sequence goes on without
// that frame.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cImage3d;

class cAnimImage3d
{
public:
    // The numbered files of the base name, from 000 when that file exists,
    // else from 001, up to the first missing number; tiles of 32 x 32.
    explicit cAnimImage3d(const CString& baseName);
    // The pictures of the names, in order; tiles of 128 x 128.
    explicit cAnimImage3d(const tArray<CString>& names);
    // Gives each frame's reference back.
    virtual ~cAnimImage3d();
    cAnimImage3d(const cAnimImage3d&) = delete;
    cAnimImage3d& operator=(const cAnimImage3d&) = delete;

    virtual void SetPosition(float x, float y);
    virtual float* GetPositionAddress() { return m_Position; }
    virtual void SetFrame(int frame) { m_Frame = frame; }
    virtual int* GetFrameAddress() { return &m_Frame; }

    // The current frame at the position in white (a frame number outside
    // the sequence draws nothing).
    void Draw();
    // The same at the frame's own size in back-buffer pixels.
    void DrawScaled();

    const tArray<cImage3d*>& GetFrames() const { return m_Frames; }

private:
    cImage3d* CurrentFrame() const;
    // Appends the image server's picture of each name, or passes its error on.
    void AddFrames(const tArray<CString>& names, int tileSize);
    void AddFrame(const CString& name, int tileSize);
    void ReleaseFrames();

    tArray<cImage3d*> m_Frames; // one reference each
    float m_Position[2] = {0, 0};
    int m_Frame = 0;
};
