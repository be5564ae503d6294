// cPrismSpinner: the control kind "Spinner", a number edited with two arrow
// buttons ("UpButton", "DownButton") and shown in a text control ("Text")
// of the same screen; it draws nothing of its own.
//
// A press on an arrow steps the value by "ClickStep"; holding it repeats
// the step every frame once "DelayTime" milliseconds of the system clock
// have passed since the press. Dragging the pointer off the arrows with the
// button held changes the value by "MouseMoveStep" per unit the pointer
// rose since it left them. Every update clamps the value to "MinValue" ..
// "MaxValue", writes it truncated ("%d") into the text and fires event 32.
#pragma once

#include "Common/Prism/PrismControl.h"

#include <cstdint>

class cPrismText;

class cPrismSpinner : public cPrismControl
{
public:
    static constexpr float kDefaultValue = 1.0f;
    static constexpr int kDefaultDelay = 500;

    cPrismSpinner(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismSpinner() override;

    // The common images have no effect on a spinner: it links its arrows
    // and its text instead.
    void ResolveImages() override;

    // True when the span buffer finds an arrow under the pointer; leaving
    // the arrows starts a drag from the pointer and the value.
    bool IsOverArrow();
    // Clamps, shows and fires event 32.
    void Update();

    float GetValue() const { return m_Value; }
    // Clamped and shown at the next update.
    void SetValue(float value) { m_Value = value; }
    cPrismText* GetText() const { return m_Text; }

private:
    void BindArrow(const char* key, const CString& name, int direction, int& areaId);
    void OnArrowEntered();
    void OnArrowLeft();
    void OnArrowMoved();
    void OnArrowPressed(int direction);
    void OnArrowHeld(int direction);
    void StartDrag(float pointerY);
    float DraggedValue(float pointerY) const;

    float m_Minimum = kDefaultValue;
    float m_Maximum = kDefaultValue;
    CString m_UpButton;
    CString m_DownButton;
    CString m_TextName;
    float m_ClickStep = 1.0f;
    float m_DragStep = 1.0f;
    int m_UpAreaId = -1;
    int m_DownAreaId = -1;
    int m_OverArrow = 0;
    float m_Value = kDefaultValue;
    float m_DragStartY = 0.0f;
    float m_DragStartValue = 0.0f;
    int m_Delay = kDefaultDelay;
    cPrismText* m_Text = nullptr;
    uint32_t m_LastStep = 0;
};
