/*
 * Builds one speaker's model as a small node tree and saves it: a fixed skull box and a jaw box,
 * both under a head node, with the jaw below a pivot that carries the animation. Every speaker
 * gets the same shape; only the file path differs.
 */
#include "MessageHeads/MessageHeads.h"

#include "BmodWriter/BmodPieces.h"

#include <cmath>

namespace
{
constexpr float kJawOpen = 0.35f; // radians about x

// A unit quaternion holds the sine and cosine of half the angle, hence the halving.
Quaternion AboutX(float angle) { return {std::sin(angle / 2), 0, 0, std::cos(angle / 2)}; }
} // namespace

void WriteMessageHead(const std::filesystem::path& file)
{
    cBmodWriter writer;
    writer.Material(cBmodMaterial());
    cBmodTransform head;
    head.scale = {0.8f, 0.9f, 1.0f};
    writer.BeginNode(bmod::kTagDummy, 0, "HEAD", cBmodTransform());
    bmod_pieces::BoxObject(writer, 1, "SKULL", 0, head);
    cBmodTransform jaw;
    jaw.position = {0, -0.35f, -1.05f};
    jaw.scale = {0.6f, 0.5f, 0.25f};
    writer.BeginNode(bmod::kTagDummy, 2, "JAWPIVOT", cBmodTransform());
    writer.BeginAnimSection(0);
    // Keys fall at 0, 500, 1000, 1500 and 2000: open to 0.35, shut, open to 0.21, shut. Starting
    // and ending shut lets the loop repeat without a jump.
    writer.RotationTrack({{0, AboutX(0)},
                          {kTalkLoopLength / 4, AboutX(kJawOpen)},
                          {kTalkLoopLength / 2, AboutX(0)},
                          {kTalkLoopLength * 3 / 4, AboutX(kJawOpen * 0.6f)},
                          {kTalkLoopLength, AboutX(0)}});
    writer.End();
    bmod_pieces::BoxObject(writer, 3, "JAW", 0, jaw);
    writer.End();
    writer.End();
    writer.Markers({{kTalkLoopLength, "TALK"}});
    std::filesystem::create_directories(file.parent_path());
    writer.Finish().Save(file);
}
