// Writes the GUI's images into a folder (the data tree's textures/gui), or
// with "ingame" the in-game screen's (gfx/interface/ingame), or with
// "lobby" the multiplayer lobby's, "frontend" the front end's pictures, or
// "loading" the loading screen's, or "popup" the popup menus' corners:
//   make_gui_images data/textures/gui
//   make_gui_images data/Gfx/Interface/Ingame ingame
//   make_gui_images "data/Gfx/Interface/Multiplayer Options" lobby
//   make_gui_images data/Gfx/Interface/FrontEnd frontend
//   make_gui_images data/Gfx/Interface/Loading loading
//   make_gui_images data/Gfx/Prism/Popup popup
#include "GuiImages/GuiImages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const std::string set = argc == 3 ? argv[2] : "";
    if (argc != 2 && set != "ingame" && set != "lobby" && set != "frontend" && set != "loading" && set != "popup")
    {
        std::fprintf(stderr, "usage: make_gui_images <folder> [ingame|lobby|frontend|loading|popup]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<cGuiImageFile> images =
        set == "ingame"     ? MakeInGameImages()
        : set == "lobby"    ? MakeLobbyImages()
        : set == "frontend" ? MakeFrontEndImages()
        : set == "loading"  ? MakeLoadingImages()
        : set == "popup"    ? MakePopupImages()
                            : MakeGuiImages();
    for (const cGuiImageFile& image : images)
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
