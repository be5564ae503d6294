// Writes the GUI's images into a folder (the data tree's textures/gui):
//   make_gui_images data/textures/gui
#include "GuiImages/GuiImages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_gui_images <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const cGuiImageFile& image : MakeGuiImages())
    {
        std::ofstream out(folder / image.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.bytes.data()), std::streamsize(image.bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "cannot write %s\n", (folder / image.name).string().c_str());
            return 1;
        }
    }
    return 0;
}
