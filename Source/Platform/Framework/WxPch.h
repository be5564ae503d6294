// Precompiled header of the framework library: the wx headers its window,
// profile and dialog code includes. Never included by a header of ours.
#pragma once

#include <wx/wx.h>
#include <wx/aui/aui.h>
#include <wx/fileconf.h>
#include <wx/glcanvas.h>
#include <wx/snglinst.h>
