// The talking heads of the radio messages: a BMOD model per speaker, a
// head box with a jaw that opens and closes; the first animation marker
// ("TALK") gives the length of the talk loop the message panel plays.
#pragma once

#include <filesystem>

// The length of the talk loop, in the model's animation time.
inline constexpr float kTalkLoopLength = 2000.0f;

void WriteMessageHead(const std::filesystem::path& file);
