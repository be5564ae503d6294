// CRC-32 of a text's bytes (IEEE 802.3, as in zlib and PNG): a compact
// identifier for names, such as the music files' ids.
#pragma once

#include <cstdint>

class CString;

// Fills the shared table; Crc32OfText does it on its first call.
void BuildCrc32Table();
// Every stored byte counts (letter case, bytes above 127); "" gives 0.
uint32_t Crc32OfText(const CString& text);
