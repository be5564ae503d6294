// A CString as a std::string with exactly its bytes (high bytes and embedded
// zeros kept), so that expectations compare it as text and print it readably
// when they fail.
#pragma once

#include "Platform/Framework/String.h"

#include <cstddef>
#include <string>

inline std::string Str(const CString& text) { return std::string(text.GetString(), size_t(text.GetLength())); }
