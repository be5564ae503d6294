// The desktop libraries under wx (fontconfig, GLib, GTK, D-Bus, Mesa) keep
// process-lifetime caches that the leak checker would report at exit; leaks
// in our own code are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libglib-2.0\n"
           "leak:libgobject-2.0\n"
           "leak:libgio-2.0\n"
           "leak:libgtk-3\n"
           "leak:libgdk-3\n"
           "leak:libpango\n"
           "leak:libcairo\n"
           "leak:libdbus-1\n"
           "leak:libatk\n"
           "leak:libX11\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libGLdispatch\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libLLVM\n";
}
