// The bytes of a BMOD model file, shared by the loader and the writer that
// makes the bundled models and the test fixtures.
//
// A file is "OMOD", its total size and its version, then a list of chunks.
// A chunk is a tag of four letters in reading order, a size that counts the
// whole chunk with its 8-byte header, and its content; "list" chunks end in
// a list of child chunks up to their end. Every value is little-endian.
#pragma once

#include <cstdint>

namespace bmod
{
// A tag as the reader sees it: the four letters read as one little-endian int.
constexpr uint32_t Tag(const char (&letters)[5])
{
    return uint32_t(uint8_t(letters[0])) | uint32_t(uint8_t(letters[1])) << 8 | uint32_t(uint8_t(letters[2])) << 16 |
           uint32_t(uint8_t(letters[3])) << 24;
}

inline constexpr uint32_t kTagFile = Tag("OMOD");
inline constexpr uint32_t kTagModelBox = Tag("MBOX");
inline constexpr uint32_t kTagTexture = Tag("TEXT");
inline constexpr uint32_t kTagMaterial = Tag("MATE");
inline constexpr uint32_t kTagBoneList = Tag("BLST");
inline constexpr uint32_t kTagMarkers = Tag("ASEL");
inline constexpr uint32_t kTagStaticObject = Tag("OBST");
inline constexpr uint32_t kTagDynamicObject = Tag("OBDY");
inline constexpr uint32_t kTagMorphedObject = Tag("OBMO");
inline constexpr uint32_t kTagSkinnedObject = Tag("OBSK");
inline constexpr uint32_t kTagDummy = Tag("DUMY");
inline constexpr uint32_t kTagBone = Tag("BONE");
inline constexpr uint32_t kTagFlare = Tag("FLAR");
inline constexpr uint32_t kTagClouds = Tag("CLOU");
inline constexpr uint32_t kTagOmniLight = Tag("OMNI");
inline constexpr uint32_t kTagObjectBox = Tag("OBOX");
inline constexpr uint32_t kTagMesh = Tag("MESH");
inline constexpr uint32_t kTagMorphMesh = Tag("MMES");
inline constexpr uint32_t kTagVertices = Tag("VERT");
inline constexpr uint32_t kTagFaces = Tag("FACE");
inline constexpr uint32_t kTagLevel = Tag("LODP");
inline constexpr uint32_t kTagSection = Tag("FSEC");
inline constexpr uint32_t kTagIndices = Tag("ISTR");
inline constexpr uint32_t kTagAnimSection = Tag("ASEC");
inline constexpr uint32_t kTagPositionTrack = Tag("TRPS");
inline constexpr uint32_t kTagRotationTrack = Tag("TRRO");
inline constexpr uint32_t kTagScaleTrack = Tag("TRSC");
inline constexpr uint32_t kTagVisibilityTrack = Tag("TRVS");
// Inside a light's chunk list, a chunk with this numeric tag is a container
// whose content belongs to the same list.
inline constexpr uint32_t kTagOmniContainer = 9999;

// The versions, each adding to the one before.
inline constexpr int32_t kVersionFirst = 0x1000A;
// The node transform ends with a visibility flag.
inline constexpr int32_t kVersionVisibility = 0x1000B;
// Node and light chunks carry two ignored ints after their name.
inline constexpr int32_t kVersionNodeExtras = 0x1000C;
// "VERT" ends with a count and that many ignored floats.
inline constexpr int32_t kVersionVertexExtras = 0x1000D;
inline constexpr int32_t kVersionLast = kVersionVertexExtras;
// A vertex format (a position and four texture sets, the first of two
// floats, the others of three) the device processes in software whatever
// the file asks.
inline constexpr uint32_t kSoftwareVertexFormat = 0x540402;

inline constexpr int kChunkHeaderSize = 8;
// Tag, size and version.
inline constexpr int kFileHeaderSize = 12;
// Position, rotation, scale and scale axis; the visibility flag follows from
// kVersionVisibility on.
inline constexpr int kTransformSize = 56;
inline constexpr int kSectionSize = 26;
inline constexpr int kBindingSize = 20;
// A Direct3D material: four colours of four floats, then the power.
inline constexpr int kSurfaceSize = 68;
inline constexpr int kMatrixSize = 64;
inline constexpr int kPositionKeySize = 36;
inline constexpr int kRotationKeySize = 40;
inline constexpr int kScaleKeySize = 52;
inline constexpr int kVisibilityKeySize = 8;
inline constexpr int kCloudSpriteSize = 24;

// "FSEC" primitive kinds (any non-zero strip byte is a strip).
inline constexpr uint8_t kSectionList = 0;
inline constexpr uint8_t kSectionStrip = 1;
} // namespace bmod
