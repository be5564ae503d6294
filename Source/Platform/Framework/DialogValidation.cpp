#include "Platform/Framework/DialogValidation.h"

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/MessageBox.h"

namespace
{
constexpr const char* kIntegerRange = "Please enter an integer between %d and %d.";
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    // A value that could not be read has been complained about already.
    if (!dx->m_bSaveAndValidate || dx->m_Failed || (value >= minimum && value <= maximum))
        return;
    CString text;
    text.Format(kIntegerRange, minimum, maximum);
    MessageBox(text, "", MB_OK | MB_ICONWARNING);
    dx->m_Failed = true;
}
