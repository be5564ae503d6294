// Writes a talking head for every speaker of the message kit:
//   make_message_heads <data folder>
// Messages/heads/<Actor>.bmod for each Actor of Messages/messagekit.txt.
#include "MessageHeads/MessageHeads.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_message_heads <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    std::ifstream kit(data / "Messages/messagekit.txt");
    std::string line;
    // Stays negative until the first line, the header, has been read.
    int actorColumn = -1;
    // The set gives one head per distinct spelling, however many messages a speaker has.
    std::set<std::string> actors;
    while (std::getline(kit, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::stringstream stream(line);
        for (std::string cell; std::getline(stream, cell, '\t');)
            cells.push_back(cell);
        if (actorColumn < 0)
        {
            // Without an "Actor" heading this becomes the header's cell count, an index that rows
            // no longer than the header never reach.
            actorColumn = int(std::find(cells.begin(), cells.end(), "Actor") - cells.begin());
            continue;
        }
        // Rows can be shorter than the header, since getline yields no cell after a final tab, so
        // the index is checked before use.
        if (actorColumn < int(cells.size()) && !cells[std::size_t(actorColumn)].empty())
            actors.insert(cells[std::size_t(actorColumn)]);
    }
    // Taken by value because set elements are const and the name is lower-cased in place.
    for (std::string actor : actors)
    {
        std::transform(actor.begin(), actor.end(), actor.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        WriteMessageHead(data / "Messages/heads" / (actor + ".bmod"));
    }
    return 0;
}
