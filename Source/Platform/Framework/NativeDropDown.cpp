#include "Platform/Framework/NativeDropDown.h"

// Last: GLib's macros (TRUE, FALSE) would clash with names of ours.
#include <glib-object.h>

void OpenNativeDropDown(void* widget)
{
    // The combo box's "popup" action: what a click on its arrow does.
    if (widget)
        g_signal_emit_by_name(widget, "popup");
}
