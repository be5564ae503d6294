// Writes the game's bitmap fonts into the data tree:
//   fontgen <TrueType face> <data folder>
#include "FontGen/FontGen.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

// Exits with 2 for a wrong argument count and 1 for a failure; each font is written before the
// next is rendered, so a failure leaves earlier files in place.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: fontgen <face.ttf> <data folder>\n");
        return 2;
    }
    try
    {
        const std::filesystem::path data = argv[2];
        for (const cFontRequest& request : GameFonts())
            for (const cFontFile& file : GenerateFont(argv[1], request))
            {
                const std::filesystem::path path = data / file.name;
                // The stream below creates no folders itself; ones already there are no error.
                std::filesystem::create_directories(path.parent_path());
                // Text mode on Windows would expand line-feed bytes inside the pages.
                std::ofstream out(path, std::ios::binary);
                out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
                // Catches a failed open too, since the stream then stays failed through the write.
                if (!out)
                {
                    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
                    return 1;
                }
            }
    }
    catch (const std::exception& error)
    {
        // An unreadable face and a folder that cannot be created both end here.
        std::fprintf(stderr, "fontgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
