// cFullScreenCover: the full-screen fade, a black veil whose opacity is its
// state, with a centred message over it (the wait text, scripted text
// screens, the black before a level and after quitting). Its state moves
// towards its target by FadeSpeed every 25 ms from its construction on.
//
// Drawn fully black while the game waits for it (its please-wait flag),
// it tells the game that the covers are shown, which then holds its frames.
//
// Reflected, so scripts and the editor reach FadeSpeed, FadeState and
// Message by name; only the "Covers" screen makes one (creating it by name
// is refused).
#pragma once

#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cTimerServer;

class cFullScreenCover : public cObject
{
    DECLARE_CLASS(cFullScreenCover, cObject);

public:
    static constexpr float kDefaultFadeSpeed = 0.1f;
    static constexpr const char* kFont = "nagy";
    // The message's top in the 800 x 600 GUI space: 40 % down.
    static constexpr float kMessageY = 600.0f * 0.4f;

    // Steps on the timer server until it is deleted.
    explicit cFullScreenCover(cTimerServer& timers);
    ~cFullScreenCover() override;
    cFullScreenCover(const cFullScreenCover&) = delete;
    cFullScreenCover& operator=(const cFullScreenCover&) = delete;

    virtual float GetFadeSpeed() const { return m_FadeSpeed; }
    virtual void SetFadeSpeed(float speed) { m_FadeSpeed = speed; }
    virtual float GetFadeState() const { return m_FadeState; }
    virtual void SetFadeState(float state);
    virtual CString GetMessage() const { return m_Message; }
    virtual void SetMessage(const CString& message) { m_Message = message; }
    virtual void SetTarget(float target);
    virtual float* GetTargetAddress() { return &m_Target; }
    virtual uint32_t Step(int slot);

    float GetTarget() const { return m_Target; }

    // A fade to black with the message; refused while the game holds its
    // covers (covers shown or please wait).
    void ShowMessage(const CString& text);
    // Back to clear, under the same rule.
    void HideMessage();

    // The veil and the message; nothing at state 0.
    void Draw();

    static void DeclareClass(cClass1& c);

private:
    void DrawMessage() const;

    cTimerServer& m_Timers;
    float m_FadeSpeed = kDefaultFadeSpeed;
    float m_FadeState = 0.0f;
    CString m_Message;
    float m_Target = 0.0f;
};
