// The one source of each precompiled header's own target (cmake/Vantrel.cmake).
