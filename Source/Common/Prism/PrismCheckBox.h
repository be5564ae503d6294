// Check marks with a label: an image for the checked and one for the
// unchecked state followed by a text ("Text", required). The label area, a
// second area after the first, spans the checked image, a gap of 8 units
// and the text, so the label is clickable too.
//
// cPrismCheckBox ("CheckBox") toggles on every mouse-button press;
// cPrismRadioButton (PrismRadioButton.h) checks itself and unchecks its group.
#pragma once

#include "Common/Prism/PrismControl.h"

class cPrismCheckMark : public cPrismControl
{
public:
    static constexpr const char* kCheckTrack = "OnCheckTrack";
    static constexpr const char* kUnCheckTrack = "OnUnCheckTrack";
    static constexpr const char* kCheckSound = "OnCheckSound";
    // Between the image and the text.
    static constexpr float kImageGap = 8.0f;
    static constexpr int kMeasuredBytes = 1000;
    static constexpr float kHeightLimit = 10000.0f;

    // Raises cItemNotFoundException when the section has no "Text" (in the
    // editor form: told once, and the label stays empty).
    cPrismCheckMark(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismCheckMark() override;

    void Render() override;

    // Sizes the label area from the checked image and the text.
    void UpdateTextArea();
    bool IsChecked() const { return m_Checked; }
    const CString& GetText() const { return m_Text; }
    int GetLabelArea() const { return m_LabelArea; }

protected:
    void SetCheckedFlag(bool checked) { m_Checked = checked; }

private:
    bool m_Checked = false;
    cImage3d* m_CheckedImage = nullptr;   // one reference
    cImage3d* m_UnCheckedImage = nullptr; // one reference
    CString m_Text;
    Argb m_Color = 0xFFFFFFFF;
    int m_Align = 0;
    CString m_Font;
    int m_LabelArea = -1;
};

class cPrismCheckBox : public cPrismCheckMark
{
public:
    using cPrismCheckMark::cPrismCheckMark;
    ~cPrismCheckBox() override;

    // A press of any button toggles.
    void OnInput(const cPrismUserInput& input) override;
    // Read and set by the owner; a set plays and fires nothing.
    void SetChecked(bool checked) { SetCheckedFlag(checked); }
};
