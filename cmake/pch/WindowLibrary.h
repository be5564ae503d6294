// Precompiled for the libraries that open windows or draw (vantrel_use_wx):
// the library header, wxWidgets and OpenGL. Never included by a header of
// ours: wx and GL stay inside the platform layer's .cpp files.
#pragma once

#include "Library.h"

#include <wx/wx.h>
#include <wx/aui/aui.h>
#include <wx/fileconf.h>
#include <wx/glcanvas.h>
#include <wx/snglinst.h>

#include <GL/gl.h>
#include <GL/glext.h>

// wx's old unprefixed class macros would hide our reflection macros of the
// same names (Common/Reflection/Object.h, Class.h) in every file that
// includes both.
#undef DECLARE_CLASS
#undef IMPLEMENT_CLASS
