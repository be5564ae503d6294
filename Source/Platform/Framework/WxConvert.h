// Conversions between the framework's strings and colours and wx's
// (framework-internal: for the .cpp files of this folder, which build with wx).
#pragma once

#include "Platform/Framework/DC.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <wx/colour.h>
#include <wx/string.h>

inline wxString FromText(const CString& text) { return wxString::FromUTF8(text.GetString()); }
// A null text is empty.
inline wxString FromText(const char* text) { return wxString::FromUTF8(text ? text : ""); }
inline CString ToText(const wxString& text) { return CString(text.utf8_str().data()); }
inline wxColour ToWx(COLORREF colour) { return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }
