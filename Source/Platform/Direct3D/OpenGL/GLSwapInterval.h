// The swap interval of the current OpenGL drawable: how many vertical
// retraces a buffer swap waits for.
#pragma once

// Asks the driver of the current context to wait `interval` retraces at each
// swap of the current drawable (0: swap at once), where the display offers a
// swap interval. Whether the driver then waits is for the caller to see.
void GLSetSwapInterval(int interval);
