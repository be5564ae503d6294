// Writes the GUI's sounds into a folder (the data tree's sounds/gui):
//   make_gui_sounds data/sounds/gui
#include "GuiSounds/GuiSounds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_gui_sounds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // An existing folder is no error here, so the tool can be run again over its own output. Each
    // sound then replaces the file of the same name.
    std::filesystem::create_directories(folder);
    for (const cGuiSoundFile& sound : MakeGuiSounds())
    {
        std::ofstream out(folder / sound.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(sound.bytes.data()), std::streamsize(sound.bytes.size()));
        // One test covers both a failed open and a failed write. The first failure ends the run
        // and leaves the remaining sounds unwritten.
        if (!out)
        {
            std::fprintf(stderr, "cannot write %s\n", (folder / sound.name).string().c_str());
            return 1;
        }
    }
    return 0;
}
