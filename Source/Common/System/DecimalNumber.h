// The C library's decimal conversions as data and option texts need them:
// always with "." as the decimal point, whatever locale the windowing
// library has switched the process to.
#pragma once

class CString;

// The longest number at the start of `text` (blanks first allowed); 0 when none.
double ReadDecimalDouble(const char* text);
// The same for an integer; values beyond 32 bits stop at the nearest limit.
int ReadDecimalInteger(const char* text);

// The end of the longest number at the start of `text` (blanks first
// allowed): `text` itself when there is none.
const char* SkipDecimalDouble(const char* text);
// printf formatting of numbers with "." as the decimal point.
CString FormatDecimal(const char* format, double value);
