// Program entry: finds the data tree (the working folder) and reads the
// start-up settings.
#include "Platform/Win32/PathResolver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main()
{
    cPathResolver& resolver = cPathResolver::Instance();
    const std::filesystem::path settings = resolver.Resolve("inf\\program.inf");
    std::ifstream file(settings);
    if (!file)
    {
        std::fprintf(stderr, "Vantrel: cannot read %s\n", settings.c_str());
        return 1;
    }
    std::printf("Vantrel: data tree %s, settings %s\n", resolver.GetDataRoot().c_str(), settings.c_str());
    return 0;
}
