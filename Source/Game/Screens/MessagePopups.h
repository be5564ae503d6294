// cMessagePopups: the world's short announcements (objective changes), one
// at a time, in the text control "MessagePopupText" of the GUI screen
// "InGameScreen": shown in green for the wait and display times, then faded
// out over the fade time and hidden. A new message replaces the one shown
// at the next step. Its clock is the world's game time, so a paused game
// holds the popup as it is.
//
// The times are the global parameters "popup_message_wait_time",
// "popup_message_display_time" and "popup_message_fade_time" (seconds); a
// missing one raises the table's not-found error (in the editor form it is
// told and its default used, DataErrors.h), and a negative one is 0.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Game/App/World/WorldServices.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>

class cGlobalParameters;
class cPrismText;

class cMessagePopups : public cRoot, public cWorldMessagePopups
{
public:
    static constexpr const char* kScreen = "InGameScreen";
    static constexpr const char* kTextControl = "MessagePopupText";
    static constexpr uint32_t kColour = 0xFF00FF00;
    static constexpr int32_t kDefaultWaitMs = 0;
    static constexpr int32_t kDefaultDisplayMs = 3000;
    static constexpr int32_t kDefaultFadeMs = 1000;

    // Game time in milliseconds.
    using tClock = std::function<int32_t()>;

    // Reads its times from the table (null: a table without them).
    cMessagePopups(tClock clock, const cGlobalParameters* parameters);
    ~cMessagePopups() override;
    cMessagePopups(const cMessagePopups&) = delete;
    cMessagePopups& operator=(const cMessagePopups&) = delete;

    // Drops what is queued; the next step shows this text from its start.
    void Show(const CString& text) override;
    // Once per frame while the in-game screen is shown.
    void Step();
    // The clock counts from game time now: the in-game screen shown again
    // does not charge a message with the time it was away.
    void ResetClock();

    int32_t GetWaitTime() const { return m_WaitTime; }
    int32_t GetDisplayTime() const { return m_DisplayTime; }
    int32_t GetFadeTime() const { return m_FadeTime; }
    bool IsShowing() const { return m_Showing; }

private:
    void StartNext();
    void ShowLook(cPrismText& text) const;
    void FadeLook(cPrismText& text) const;

    tClock m_Clock;
    tArray<CString> m_Queue;
    int32_t m_LastTime = 0;
    int32_t m_Elapsed = 0;
    CString m_Current;
    bool m_Showing = false;
    int32_t m_FadeTime = kDefaultFadeMs;
    int32_t m_DisplayTime = kDefaultDisplayMs;
    int32_t m_WaitTime = kDefaultWaitMs;
};
