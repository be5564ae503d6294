// The C library's decimal conversions as data and option texts need them:
// always with "." as the decimal point, whatever locale the windowing
// library has switched the process to.
#pragma once

// The longest number at the start of `text` (blanks first allowed); 0 when none.
double ReadDecimalDouble(const char* text);
// The same for an integer; values beyond 32 bits stop at the nearest limit.
int ReadDecimalInteger(const char* text);
