// The message boxes the program shows while the recorder lives, each as
// "caption: text" and answered with its default button, as nobody there to
// press one would.
#pragma once

#include "Platform/Framework/MessageBox.h"

#include <string>
#include <vector>

class cShownBoxes
{
public:
    cShownBoxes()
        : m_Previous(SetMessageBoxHandler([this](const char* text, const char* caption, unsigned type) {
              boxes.push_back(std::string(caption) + ": " + text);
              return DefaultMessageBoxAnswer(type);
          }))
    {
    }
    ~cShownBoxes() { SetMessageBoxHandler(m_Previous); }
    cShownBoxes(const cShownBoxes&) = delete;
    cShownBoxes& operator=(const cShownBoxes&) = delete;

    // Whether box `index` begins with `start`.
    bool Begins(size_t index, const std::string& start) const
    {
        return index < boxes.size() && boxes[index].rfind(start, 0) == 0;
    }

    std::vector<std::string> boxes;

private:
    tMessageBoxHandler m_Previous;
};
