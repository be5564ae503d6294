// The delay sub-effect: holds its effect for a number of 20 ms ticks that
// a script integer function gives, optionally counting the seconds down in
// a text control of a GUI screen. A delay of N holds for N + 1 ticks; -1
// holds until the effect is stopped.
#pragma once

#include "Game/Effects/SubEffect.h"

#include <cstdint>

class cESFInt;

class cDelaySubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cDelaySubEffectTemplate, cSubEffectTemplate);

public:
    cDelaySubEffectTemplate() = default;
    ~cDelaySubEffectTemplate() override;
    cDelaySubEffectTemplate(const cDelaySubEffectTemplate&) = delete;
    cDelaySubEffectTemplate& operator=(const cDelaySubEffectTemplate&) = delete;

    cSubEffect* CreateSubEffect(cEffect& effect) override;

    // The function giving the delay in ticks (owned; null: 0).
    virtual cESFInt* GetDelayValure() const { return m_DelayValure; }
    virtual void SetDelayValure(cESFInt* function);
    // The screen and text control that show the countdown (empty: none),
    // and the countdown's format, given the whole seconds left.
    virtual CString GetTitleScreen() const { return m_TitleScreen; }
    virtual void SetTitleScreen(const CString& screen) { m_TitleScreen = screen; }
    virtual CString GetTitleTextName() const { return m_TitleTextName; }
    virtual void SetTitleTextName(const CString& control) { m_TitleTextName = control; }
    virtual CString GetTitleText() const { return m_TitleText; }
    virtual void SetTitleText(const CString& text) { m_TitleText = text; }

    // "DelayValure" (a cESFInt), "TitleScreen", "TitleTextName", "TitleText".
    static void DeclareClass(cClass1& c);

private:
    cESFInt* m_DelayValure = nullptr;
    CString m_TitleScreen;
    CString m_TitleTextName;
    CString m_TitleText;
};

class cDelaySubEffect : public cSubEffect
{
    DECLARE_CLASS(cDelaySubEffect, cSubEffect);

public:
    // The game-logic timer's slot of its ticks (20 ms).
    static constexpr int kTickSlot = 24;
    // Ticks a second of the countdown.
    static constexpr int kTicksPerSecond = 50;

    using cSubEffect::cSubEffect;
    ~cDelaySubEffect() override;

    void Start() override;
    void Stop() override;
    uint32_t Tick(int slot);

    // The ticks left; -1 while stopped.
    virtual int GetLiveDelay() const { return m_LiveDelay; }
    virtual void SetLiveDelay(int delay) { m_LiveDelay = delay; }

    // "LiveDelay".
    static void DeclareClass(cClass1& c);

private:
    // A countdown on a screen or control the GUI lacks, or on a control that
    // shows no text, is the effect data's fault: posted the first time an
    // effect meets it, while the delay counts on without a text.
    void ReportCountdownFault(const cDelaySubEffectTemplate& definition) const;

    int m_LiveDelay = -1;
};

// The countdown's text: a format holding exactly one integer conversion
// (flags and width allowed, "%%" for a percent sign) gets the value;
// any other text is shown as it stands.
CString FormatCountdown(const CString& format, int value);
