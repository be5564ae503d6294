/*
 * Checks a value against an inclusive range while data is being read from the dialog; a miss shows
 * one message and marks the exchange failed, which silences the checks after it.
 */
#include "Platform/Framework/DialogValidation.h"

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/MessageBox.h"

namespace
{
constexpr const char* kIntegerRange = "Please enter an integer between %d and %d.";
// %g keeps six significant digits, so a bound of 1234567 is shown as 1.23457e+06.
constexpr const char* kNumberRange = "Please enter a number between %g and %g.";

void RefuseValue(CDataExchange* dx, const CString& text)
{
    MessageBox(text, "", MB_OK | MB_ICONWARNING);
    dx->m_Failed = true;
}
} // namespace

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    // A value that could not be read has been complained about already.
    if (!dx->m_bSaveAndValidate || dx->m_Failed || (value >= minimum && value <= maximum))
        return;
    CString text;
    text.Format(kIntegerRange, minimum, maximum);
    RefuseValue(dx, text);
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float minimum, float maximum)
{
    // Both comparisons are false for a NaN, so it is refused like a value outside the range.
    if (!dx->m_bSaveAndValidate || dx->m_Failed || (value >= minimum && value <= maximum))
        return;
    CString text;
    text.Format(kNumberRange, static_cast<double>(minimum), static_cast<double>(maximum));
    RefuseValue(dx, text);
}
