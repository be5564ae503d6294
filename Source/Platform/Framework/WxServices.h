// What the GUI installs while it runs (framework-internal): wx's own log and
// assertion messages go to stderr instead of modal boxes, MessageBox shows a
// real dialog, and the cursor calls reach the real pointer.
#pragma once

void InstallWxServices();
void RemoveWxServices();
