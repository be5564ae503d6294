// What both .inf fuzz targets share: a quiet error sink, an empty data tree
// (so that "#include" finds nothing outside the test), and what one input
// must satisfy; test_System replays the kept inputs through the same checks.
#pragma once

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/InfStoredValues.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

inline void PrepareInfFuzzing()
{
    static const bool prepared = [] {
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        cPathResolver::Instance().SetDataRoot(folder);
        return true;
    }();
    (void)prepared;
}

// Writes the document in the binary form, reads it back and writes it again:
// both writes must give the same bytes (comparing bytes, not trees, lets a
// NaN value, which equals nothing, pass). Trees the form cannot hold are
// refused with a file error.
inline bool BinaryRoundTripHolds(cInfAnalyzer& document)
{
    CString bytes;
    try
    {
        bytes = document.WriteBinary("fuzz.inf");
    }
    catch (const cException&)
    {
        return true;
    }
    cInfAnalyzer back;
    back.ReadImage("fuzz.inf", bytes);
    const CString again = back.WriteBinary("fuzz.inf");
    return again.GetLength() == bytes.GetLength() &&
           std::memcmp(again.GetString(), bytes.GetString(), bytes.GetLength()) == 0;
}

// The text the writer makes of a document reads back without an error as
// the same stored values, and is written again byte for byte. A document
// that a reader made of text always has a text form; one from elsewhere may
// hold what the text form cannot, and then the writer refuses it with a
// file error (`refusable`).
inline bool TextRoundTripHolds(const cInfAnalyzer& document, bool refusable = false)
{
    CString first;
    try
    {
        first = document.WriteText();
    }
    catch (const cFileException&)
    {
        return refusable;
    }
    cInfAnalyzer back;
    {
        const cInfErrorCatcher errors;
        back.ReadImage("fuzz.inf", first);
        if (errors.GetCount() != 0)
            return false;
    }
    return SameStoredValues(*back.GetRoot(), *document.GetRoot()) && SameInfBytes(back.WriteText(), first);
}

// Looking up any entry's name finds the first entry of that name.
inline bool LookupsHold(const cIASection& section)
{
    std::unordered_map<std::string, int> firsts; // upper-cased name to first index
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const CString name = section.GetItemAt(i)->GetName();
        if (static_cast<int>(std::strlen(name)) != name.GetLength())
            continue; // a name holding a NUL byte cannot be asked for
        std::string key(name.GetString(), static_cast<size_t>(name.GetLength()));
        for (char& ch : key)
            ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        const int first = firsts.emplace(key, i).first->second;
        if (section.GetItem(name) != section.GetItemAt(first))
            return false;
    }
    for (int i = 0; i < section.GetSectionCount(); ++i)
    {
        if (!LookupsHold(*section.GetSectionAt(i)))
            return false;
    }
    return true;
}

// One input of the text target: any bytes as a file image.
inline bool TextInputHolds(const uint8_t* data, size_t size)
{
    const CString image(reinterpret_cast<const char*>(data), static_cast<int>(size));
    cInfAnalyzer document;
    try
    {
        document.ReadImage("fuzz.inf", image);
    }
    catch (const cException&)
    {
        return true;
    }
    if (!LookupsHold(*document.GetRoot()))
        return false;
    if (cInfAnalyzer::IsBinary(image.GetString(), image.GetLength()))
        return true;
    if (!TextRoundTripHolds(document))
        return false;
    // A text holding a NUL byte cannot pass through the binary string table.
    return std::memchr(data, 0, size) || BinaryRoundTripHolds(document);
}

// One input of the binary target: any bytes after the magic.
inline bool BinaryInputHolds(const uint8_t* data, size_t size)
{
    std::string bytes("\xAD\xA5\xFF\xFF", 4);
    bytes.append(reinterpret_cast<const char*>(data), size);
    cInfAnalyzer document;
    try
    {
        document.ReadImage("fuzz.inf", CString(bytes.data(), static_cast<int>(bytes.size())));
    }
    catch (const cFileException&)
    {
        return true;
    }
    return LookupsHold(*document.GetRoot()) && TextRoundTripHolds(document, true) && BinaryRoundTripHolds(document);
}
