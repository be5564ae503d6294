// Writing and reading the argb text form.
#include "Common/Reflection/ArgbText.h"

#include "Common/Reflection/DecimalText.h"
#include "Common/System/Exception.h"
#include "Common/System/StringTokenizer.h"

namespace
{
// The message of an unreadable colour, followed by the whole text.
const char* const kBadArgbMessage = "Cannot read argb value: ";
} // namespace

CString ArgbToText(Argb colour)
{
    CString text;
    text.Format("%d,%d,%d,%d", ArgbRed(colour), ArgbGreen(colour), ArgbBlue(colour), ArgbAlpha(colour));
    return text;
}

Argb ArgbFromText(const CString& text)
{
    cStringTokenizer tokenizer(text, ",");
    int channels[4];
    for (int& channel : channels)
    {
        CString piece;
        if (!tokenizer.NextToken(piece))
            throw cException(kBadArgbMessage + text, kSimpleExceptionKind);
        channel = ReadDecimalInt(piece);
    }
    return MakeArgb(channels[3], channels[0], channels[1], channels[2]);
}
