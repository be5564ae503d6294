// What the round-trip checks of the fuzz targets and tests compare: the
// values a document stores, and whether a written file reads back as the
// document it was written from.
#pragma once

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include <cmath>
#include <cstring>
#include <string>

inline bool SameInfBytes(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0;
}

// What was read back (`a`) against the document written (`b`): names and
// texts byte for byte, numbers bit for bit, a value that was not a number
// as the 0 the writer puts in its place. An item without values stands for
// one with an empty text, the form the writer gives it (the reader makes
// one only of a name and «=» that end the file).
inline bool SameStoredValues(const cIAItem& a, const cIAItem& b)
{
    const int count = a.GetValueCount() > 0 ? a.GetValueCount() : 1;
    if (!SameInfBytes(a.Name(), b.Name()) || (b.GetValueCount() > 0 ? b.GetValueCount() : 1) != count)
        return false;
    for (int i = 0; i < count; ++i)
    {
        const float x = a.GetNumber(i), y = std::isnan(b.GetNumber(i)) ? 0.0f : b.GetNumber(i);
        if (a.IsNumber(i) != b.IsNumber(i) ||
            (a.IsNumber(i) ? std::memcmp(&x, &y, sizeof(x)) != 0 : !SameInfBytes(a.GetString(i), b.GetString(i))))
            return false;
    }
    return true;
}

// Read back (`a`) against written (`b`), as for items.
inline bool SameStoredValues(const cIASection& a, const cIASection& b)
{
    if (!SameInfBytes(a.Name(), b.Name()) || a.GetItemCount() != b.GetItemCount() ||
        a.GetSectionCount() != b.GetSectionCount())
        return false;
    for (int i = 0; i < a.GetItemCount(); ++i)
    {
        if (!SameStoredValues(*a.GetItemAt(i), *b.GetItemAt(i)))
            return false;
    }
    for (int i = 0; i < a.GetSectionCount(); ++i)
    {
        if (!SameStoredValues(*a.GetSectionAt(i), *b.GetSectionAt(i)))
            return false;
    }
    return true;
}

// The bytes of a written file read back, without a syntax error, as the
// values of the document it was written from.
inline bool ReadsBackAs(const std::string& written, const cInfAnalyzer& document)
{
    const cInfErrorCatcher errors;
    cInfAnalyzer back;
    back.ReadImage("written.inf", CString(written.data(), static_cast<int>(written.size())));
    return errors.GetCount() == 0 && SameStoredValues(*back.GetRoot(), *document.GetRoot());
}
