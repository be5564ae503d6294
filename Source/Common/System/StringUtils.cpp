/*
 * Helpers that change case, trim, take paths apart and split lists or command lines. Most return a
 * new string and leave their input alone; PopListItem instead shortens the list it is given, and
 * ReadHashField moves the caller's position. Letters and blanks are judged byte by byte as ASCII,
 * without a locale. The searches return -1 when nothing is found, and several functions build on
 * that value.
 */
#include "Common/System/StringUtils.h"

#include <algorithm>
#include <cstring>

namespace
{
// The word that stands for "no item" in ";"-separated lists.
const char* const kNoneItem = "NONE";
const char* const kNoneItemLower = "none";

// The cast keeps bytes from 0x80 up out of the blanks; as a signed char they would be negative and
// pass the test.
bool IsBlank(char ch)
{
    return static_cast<unsigned char>(ch) <= ' ';
}

// The white space of the C library's isspace in the "C" locale.
bool IsWhiteSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

CString TrimWhiteSpace(const CString& text)
{
    int first = 0;
    int last = text.GetLength();
    while (first < last && IsWhiteSpace(text[first]))
        ++first;
    while (last > first && IsWhiteSpace(text[last - 1]))
        --last;
    return text.Mid(first, last - first);
}

// A path may mix both slashes, so the later one counts; -1 when it has neither.
int LastSeparator(const CString& path)
{
    return std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
}

CString MapBytes(const CString& text, char from, char to, int shift)
{
    CString result(text);
    for (int i = 0; i < result.GetLength(); ++i)
    {
        const char ch = result[i];
        if (ch >= from && ch <= to)
            result.SetAt(i, static_cast<char>(ch + shift));
    }
    return result;
}

// Splits `text` at its first ";" into the part before (kept as it is) and the
// part after (trimmed); false when there is no ";".
bool SplitAtSemicolon(CString& text, CString& rest)
{
    const int at = text.IsEmpty() ? -1 : text.Find(';');
    if (at < 0)
        return false;
    // The rest must be taken first, because the next line cuts it off `text`.
    rest = TrimWhiteSpace(text.Mid(at + 1));
    text = text.Left(at);
    return true;
}
} // namespace

CString ToLower(const CString& text)
{
    return MapBytes(text, 'A', 'Z', 'a' - 'A');
}

CString ToUpper(const CString& text)
{
    return MapBytes(text, 'a', 'z', 'A' - 'a');
}

CString Trim(const CString& text)
{
    int first = 0;
    int last = text.GetLength();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.Mid(first, last - first);
}

// The text must be longer than the prefix: an equal text gives false here, while EndsWith accepts
// one.
bool StartsWith(const CString& text, const CString& prefix)
{
    const int length = prefix.GetLength();
    return text.GetLength() > length && text.Left(length) == prefix;
}

bool EndsWith(const CString& text, const CString& suffix)
{
    return text.GetLength() >= suffix.GetLength() && text.Right(suffix.GetLength()) == suffix;
}

// "2.500" becomes "2.5" and "3.00" becomes "3". The zeros are cut without looking for a decimal
// point, so whole numbers must not be passed: "100" gives "1".
CString TrimTrailingZeros(const CString& text)
{
    int length = text.GetLength();
    while (length > 0 && text[length - 1] == '0')
        --length;
    if (length > 0 && text[length - 1] == '.')
        --length;
    return text.Left(length);
}

CString RemoveExtension(const CString& path)
{
    const int dot = path.ReverseFind('.');
    return dot < 0 ? CString() : path.Left(dot);
}

// Without a dot, -1 + 1 = 0 and the whole path comes back.
CString GetExtensionFromPath(const CString& path)
{
    return path.Mid(path.ReverseFind('.') + 1);
}

CString GetFileNameFromPath(const CString& path)
{
    return path.Mid(LastSeparator(path) + 1);
}

CString GetFolderOfPath(const CString& path)
{
    const int separator = LastSeparator(path);
    return separator < 0 ? CString(".") : path.Left(separator);
}

// Reads the field between index p and the next "#". On "#ab#cd#", p = 0 gives "ab" and position 3,
// and p = 3 then gives "cd". Without a closing "#" the position stays unchanged, which tells a
// failure from an empty field.
CString ReadHashField(int p, const CString& text, int& position)
{
    const int first = p + 1;
    if (first < 0 || first > text.GetLength())
        return CString();
    const int end = text.Find('#', first);
    if (end < 0)
        return CString();
    position = end;
    // Only the returned text is shortened to the limit; the position is already at the closing
    // "#", so the next read is not thrown off.
    return text.Mid(first, std::min(end - first, kMaxHashFieldLength));
}

tArray<CString> SplitCommandLine(const CString& text)
{
    tArray<CString> words;
    CString word;
    bool inWord = false;
    bool inQuotes = false;
    auto flush = [&] {
        words.Add(word);
        word.Empty();
    };
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char ch = text[i];
        if (ch == ' ')
        {
            if (inWord)
            {
                flush();
                inWord = false;
            }
            if (inQuotes)
                word += ch;
        }
        else if (ch == '"')
        {
            // An opening quote also ends a word it touches: a"b c"d gives a, b c and d. A closing
            // quote always adds a word, so a pair of quotes with nothing inside yields an empty
            // one.
            if (!inQuotes && inWord)
            {
                flush();
                inWord = false;
            }
            else if (inQuotes)
                flush();
            inQuotes = !inQuotes;
        }
        else
        {
            word += ch;
            if (!inQuotes)
                inWord = true;
        }
    }
    // Inside quotes inWord stays false, so an unclosed quote needs its own test to keep its text.
    if (inWord || inQuotes)
        flush();
    return words;
}

tArray<CString> SplitNames(const CString& list)
{
    tArray<CString> names;
    int start = 0;
    while (start < list.GetLength())
    {
        int end = list.Find('|', start);
        if (end < 0)
            end = list.GetLength();
        // Empty names are skipped: "a||b|" gives a and b.
        if (end > start)
            names.Add(list.Mid(start, end - start));
        start = end + 1;
    }
    return names;
}

// "a; none; b" gives "a", then an empty item, then "b". An empty result therefore does not mean
// the end; the caller has to look at `list` itself.
CString PopListItem(CString& list)
{
    CString item = list;
    CString rest;
    if (SplitAtSemicolon(item, rest))
    {
        item = TrimWhiteSpace(item);
        list = rest;
    }
    else
        list.Empty();
    if (ToUpper(item) == kNoneItem)
        item.Empty();
    return item;
}

void SplitFourListItems(const CString& text, CString& first, CString& second, CString& third, CString& fourth)
{
    first = text;
    second.Empty();
    third.Empty();
    fourth.Empty();
    // Each split works on the remainder of the one before and the chain stops at the first missing
    // ";". The fourth item keeps any further ones: "a;b;c;d;e" ends with "d;e".
    if (SplitAtSemicolon(first, second) && SplitAtSemicolon(second, third))
        SplitAtSemicolon(third, fourth);
    for (CString* item : {&first, &second, &third, &fourth})
        if (*item == kNoneItemLower)
            item->Empty();
}

CString ReplaceCharacters(const CString& text, const char* forbidden, char replacement)
{
    CString result(text);
    for (int i = 0; i < result.GetLength(); ++i)
    {
        const char ch = result[i];
        // The control character test comes first and also catches a zero byte, which strchr would
        // match with the terminator of `forbidden`.
        if (static_cast<unsigned char>(ch) < ' ' || std::strchr(forbidden, ch))
            result.SetAt(i, replacement);
    }
    return result;
}
