// The OpenGL side of a view window (CWnd::CreateGLWindow): the graphics layer
// makes the window's context current, draws, and presents with a buffer swap.
#pragma once

#include "Platform/Framework/WinTypes.h"

// False when the window has no OpenGL context (or is not shown yet).
bool GLMakeCurrent(HWND window);
void GLSwapBuffers(HWND window);
// Fills the whole window with one colour (0xAARRGGBB) in its back buffer.
void GLClearWindow(HWND window, DWORD argb);
