// Speaks the bundled voices into the data tree:
//   make_voices <data folder>
// Every row of Messages/speechkit.txt gets a unit's line for its speech
// type at sounds/speeches/<Actor>/<ID>.mp2, every row of
// Messages/messagekit.txt its English text at Messages/speeches/<ID>.mp2:
// espeak-ng speaks, twolame encodes to MPEG Layer II, the format the names
// ask for. The file names are lower-cased, as the game opens them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using tRow = std::map<std::string, std::string>;

// What a unit says for each speech code; a kit row's variant mark picks one.
const std::map<std::string, std::vector<std::string>> kLines = {
    {"se", {"Ready.", "Yes, sir?", "Awaiting orders."}},
    {"m", {"Moving.", "On my way.", "Going."}},
    {"r", {"Running!", "Double time!"}},
    {"c", {"Getting down.", "Crawling."}},
    {"at", {"Attacking!", "Engaging!"}},
    {"f", {"Firing!", "Open fire!"}},
    {"mount", {"Mounting up.", "Getting in."}},
    {"unm", {"Getting out.", "Dismounting."}},
    {"heal", {"Patching you up.", "Hold still."}},
    {"hit", {"I'm hit!", "Argh!"}},
    {"ensight", {"Enemy spotted!", "Contact!"}},
    {"tired", {"I need a rest.", "So tired."}},
    {"fun", {"Nice weather for a walk.", "Anyone got a smoke?"}},
};

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Reads a tab-separated table whose first line names the columns, giving one map from column name
// to cell per later line. A file that cannot be opened gives no rows, so the caller's loop simply
// does nothing.
std::vector<tRow> ReadKit(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> header;
    std::vector<tRow> rows;
    while (std::getline(in, line))
    {
        // Files with Windows line endings would otherwise keep a carriage return in the last cell
        // and in the last column's name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, '\t');)
            cells.push_back(cell);
        if (header.empty())
        {
            header = cells;
            continue;
        }
        tRow row;
        // Cells beyond the header are dropped, and a short row simply lacks the missing keys,
        // which is why callers test count before at.
        for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i)
            row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// Runs the three programs in sequence over scratch files in the work folder. Every call reuses the
// same scratch names, which works because std::system waits for the command to end before the next
// line is spoken.
bool Speak(const std::string& text, const std::string& voice, const fs::path& mp2, const fs::path& work)
{
    fs::create_directories(mp2.parent_path());
    const fs::path wave = work / "line.wav";
    const fs::path resampled = work / "line44.wav";
    // The text goes through a file so that its quotes and apostrophes never reach the shell. The
    // temporary stream closes at the end of this statement, so the text is on disk before
    // espeak-ng starts.
    std::ofstream(work / "line.txt") << text;
    // Chained with && so that a failed step stops the later ones and gives the whole command a
    // non-zero status.
    const std::string command = "espeak-ng -v " + voice + " -w '" + wave.string() + "' -f '" +
                                (work / "line.txt").string() + "' && sox '" + wave.string() + "' -r 44100 '" +
                                resampled.string() + "' && twolame -b 96 -m m '" + resampled.string() + "' '" +
                                mp2.string() + "'";
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0)
        return true;
    std::fprintf(stderr, "make_voices: cannot speak %s\n", mp2.string().c_str());
    return false;
}

// The unit line of a kit id "<actor>_<code><mark>".
std::string UnitLine(const std::string& id)
{
    const std::size_t underscore = id.find('_');
    // Requires at least one code character and one mark after the underscore, which keeps the
    // length computed below at one or more.
    if (underscore == std::string::npos || id.size() < underscore + 3)
        return "Yes.";
    // For "Medic_heal2" the underscore is at 5 and the size is 11, so 4 characters from 6 give
    // "heal", without the mark.
    const std::string code = id.substr(underscore + 1, id.size() - underscore - 2);
    const auto found = kLines.find(code);
    if (found == kLines.end())
        return "Understood.";
    // Marks count from '1': "heal2" gives 1, "Hold still.", while "heal3" gives 2, which wraps
    // round to 0, "Patching you up." A mark below '1' is taken as the first line.
    const int mark = id.back() - '1';
    return found->second[std::size_t(mark < 0 ? 0 : mark) % found->second.size()];
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_voices <data folder>\n");
        return 2;
    }
    const fs::path data = argv[1];
    // The process id keeps the scratch files of simultaneous runs apart.
    const fs::path work = fs::temp_directory_path() / ("make_voices_" + std::to_string(::getpid()));
    fs::create_directories(work);
    bool ok = true;
    for (const tRow& row : ReadKit(data / "Messages/speechkit.txt"))
    {
        const std::string id = row.count("ID") ? row.at("ID") : "";
        const std::string actor = row.count("Actor") ? row.at("Actor") : "";
        // Once a line has failed, ok short-circuits every later Speak in both loops, so the rows
        // are still walked but nothing more is spoken.
        if (id.size() > 3 && !actor.empty())
            ok = ok && Speak(UnitLine(id), actor == "Medic" ? "en-us+f3" : "en-gb+m3",
                             data / Lower("sounds/speeches/" + actor + "/" + id + ".mp2"), work);
    }
    for (const tRow& row : ReadKit(data / "Messages/messagekit.txt"))
    {
        const std::string id = row.count("ID") ? row.at("ID") : "";
        if (!id.empty() && row.count("ENGLISH"))
            ok = ok && Speak(row.at("ENGLISH"), "en-us+m7", data / "Messages/speeches" / Lower(id + ".mp2"), work);
    }
    // Reached after a failed line too, so the scratch folder does not outlive a normal run.
    fs::remove_all(work);
    return ok ? 0 : 1;
}
