// Free functions on CString used throughout the program: case folding for
// case-insensitive keys, trimming, path pieces, number texts, the "#" fields
// of game texts and the console's command-line words.
//
// Everything works on single bytes: only the ASCII letters are letters, and
// bytes of 128 and above pass through unchanged, so texts in any 8-bit code
// page survive. Each function returns a new text; only PopListItem changes
// its argument.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

CString ToLower(const CString& text);
CString ToUpper(const CString& text);

// Drops leading and trailing bytes of value 32 or less.
CString Trim(const CString& text);

// True when `text` is strictly longer than `prefix` and begins with it (case counts).
bool StartsWith(const CString& text, const CString& prefix);
// Whether the text ends with the suffix (case counts).
bool EndsWith(const CString& text, const CString& suffix);

// The text with every byte of `forbidden`, and every control byte (below
// 32), replaced by `replacement`.
CString ReplaceCharacters(const CString& text, const char* forbidden, char replacement);

// Drops trailing "0" digits, then one "." left last: 1.500000 gives 1.5, 2.000000 gives 2.
CString TrimTrailingZeros(const CString& text);

// The text before the last "."; empty when there is none.
CString RemoveExtension(const CString& path);
// The text after the last "."; the whole text when there is none.
CString GetExtensionFromPath(const CString& path);
// The text after the last "/" or "\\"; the whole text when there is none.
CString GetFileNameFromPath(const CString& path);
// The text before the last "/" or "\\"; "." when there is none.
CString GetFolderOfPath(const CString& path);

// The longest field ReadHashField returns; longer fields are cut.
inline constexpr int kMaxHashFieldLength = 1999;

// The field of a "#"-marked text that starts after position `p`: the bytes up
// to the next "#", whose position goes to `position`. When no "#" follows,
// returns the empty text and leaves `position` alone.
CString ReadHashField(int p, const CString& text, int& position);

// Splits a console line into words at spaces; a double-quoted part is one
// word without its quotes ("" gives an empty word, an open quote runs to the end).
tArray<CString> SplitCommandLine(const CString& text);

// The non-empty pieces of a "|"-separated list of names, in order: a run of
// bars counts as one, so "MOVE||FIRE|" gives MOVE and FIRE.
tArray<CString> SplitNames(const CString& list);

// Takes the first item off a ";"-separated list. Both the item and the rest
// are trimmed when a ";" was found; an item reading "none" in any case is empty.
CString PopListItem(CString& list);

// Splits a ";"-separated text into at most four items, the fourth keeping any
// further ";". Only the blanks after a ";" are dropped; an item equal to
// "none" (lower case only) is empty.
void SplitFourListItems(const CString& text, CString& first, CString& second, CString& third, CString& fourth);
