// Writes the GUI's images into a folder (the data tree's textures/gui), or
// with "ingame" the in-game screen's (gfx/interface/ingame):
//   make_gui_images data/textures/gui
//   make_gui_images data/Gfx/Interface/Ingame ingame
#include "GuiImages/GuiImages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const bool inGame = argc == 3 && std::string(argv[2]) == "ingame";
    if (argc != 2 && !inGame)
    {
        std::fprintf(stderr, "usage: make_gui_images <folder> [ingame]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const cGuiImageFile& image : inGame ? MakeInGameImages() : MakeGuiImages())
    {
        std::filesystem::create_directories((folder / image.name).parent_path());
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
