// Writes the effects' generated media into the data tree:
//   make_effect_content data
#include "EffectContent/EffectContent.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_effect_content <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    for (const cEffectContentFile& file : MakeEffectContent())
    {
        // A file's path may carry subfolders, and opening a stream creates no folders, so the
        // parent is made first.
        const std::filesystem::path path = data / file.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        // Also catches a file that could not be opened, since writing to an unopened stream leaves
        // it failed. Files written earlier in the loop stay on disk.
        if (!out)
        {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
