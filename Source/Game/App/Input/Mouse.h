// cMouse: the game's mouse cursor. It confines the system cursor to a
// rectangle, remembers the last cursor position in screen pixels, answers
// whether the cursor touches an edge of that rectangle (the game view
// scrolls there), holds the drawn cursors of inf/mouse.inf and draws the
// current one at the GUI cursor every frame, its animation advancing 0.3
// frames per draw.
//
// inf/mouse.inf: an optional "Scales" number at the top (non-zero: the
// cursor scales with the reference screen), then one section per cursor
// with "type" (its name), "wildcard" (the base name of its numbered
// pictures) and an optional "center" (the hot spot, x and y).
//
// One object, made on first use and deleted at exit. Main thread only.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A cursor's numbered pictures as the graphics layer draws them.
class cCursorImage
{
public:
    virtual ~cCursorImage() = default;
    virtual int GetFrameCount() const = 0;
    // The picture's width and height in its own pixels (0 without pictures).
    virtual std::pair<int, int> GetSize() const = 0;
    virtual void SetPosition(float x, float y) = 0;
    virtual void SetFrame(int frame) = 0;
    // In the reference screen (scaled with it) or at the picture's own size
    // in back-buffer pixels.
    virtual void Draw(bool scaled) = 0;
};

class cMouse
{
public:
    static constexpr const char* kCursorFile = "inf/mouse.inf";
    static constexpr float kFrameStep = 0.3f;
    // How far past the right and bottom edges the last position may lie.
    static constexpr int kEdgeTolerance = 10;

    // The pictures of a base name.
    using tImageMaker = std::function<std::unique_ptr<cCursorImage>(const CString& baseName)>;
    // The back buffer's width and height.
    using tScreenSize = std::function<std::pair<int, int>()>;
    // The GUI cursor in the reference screen.
    using tGuiPosition = std::function<std::pair<float, float>()>;

    struct cCursor
    {
        std::unique_ptr<cCursorImage> image;
        CString name;
        float centerX = 0, centerY = 0;
        float frameTime = 0;
    };

    static cMouse& Instance();
    // The object if it was made, else null.
    static cMouse* Existing();
    static void DeleteInstance();

    // Where pictures, the screen size and the GUI cursor come from (an
    // empty one restores the game's); for every later object too.
    static void SetImageMaker(tImageMaker maker);
    static void SetScreenSize(tScreenSize size);
    static void SetGuiPosition(tGuiPosition position);

    virtual bool* GetCursorSuppressedAddress() { return &m_CursorSuppressed; }
    virtual void SetDrawCursor(bool draw) { m_DrawCursor = draw; }
    virtual bool* GetDrawCursorAddress() { return &m_DrawCursor; }
    // Releases the clip and logs where the cursor is free again.
    virtual ~cMouse();
    cMouse(const cMouse&) = delete;
    cMouse& operator=(const cMouse&) = delete;

    void SetCursorSuppressed(bool suppressed) { m_CursorSuppressed = suppressed; }
    bool GetCursorSuppressed() const { return m_CursorSuppressed; }
    bool GetDrawCursor() const { return m_DrawCursor; }

    // Replaces the cursor set with the file's; the first becomes current. A
    // section without "type" or "wildcard" is the file's error, raised with
    // the set kept; in the editor form it is told once and the cursor is
    // taken without its name or pictures.
    void LoadCursors(const CString& file = kCursorFile);
    // The first cursor of that name (exact) becomes current; an unknown name changes nothing.
    void SetCursor(const CString& name);
    const cCursor* GetCurrentCursor() const;
    int GetCursorCount() const { return static_cast<int>(m_Cursors.size()); }
    bool GetScaleCursors() const { return m_ScaleCursors; }

    // Confines the cursor to the back buffer of that size.
    void SetFullScreen(int width, int height);
    // Moves the cursor (screen pixels) and the GUI cursor with it.
    void SetPosition(int x, int y);
    void SetLastPosition(int x, int y);
    POINT GetLastPosition() const { return {m_LastX, m_LastY}; }
    const RECT& GetClipRect() const { return m_ClipRect; }

    bool IsAtLeftEdge() const;
    bool IsAtTopEdge() const;
    bool IsAtRightEdge() const;
    bool IsAtBottomEdge() const;

    void DrawCursor();
    // Frees the cursor so it can leave the window (the frame closing).
    void ReleaseClip();

private:
    cMouse();
    bool EdgesAnswer() const;
    static void LogArea(const char* what, const RECT& area);

    bool m_CursorSuppressed = false;
    bool m_DrawCursor = true;
    bool m_ClipActive = true;
    RECT m_InitialClip = {};
    RECT m_ClipRect = {};
    int m_LastX = 0, m_LastY = 0;
    bool m_ScaleCursors = true;
    std::vector<cCursor> m_Cursors;
    int m_CurrentCursor = 0;
};
