// Material files of the data tree read by the game's own drawings (the
// landscape, grass, the shared disc of terrain quads, shades, wires, marks,
// particles, the selection and the screens). A file that is missing or
// cannot be read is the .inf reader's error and goes on as every fault of
// the designer's data does (cDataErrors): played, it is raised; in the
// editor form it is told once and the material stays as it was (a new one
// has its default pass, which draws the diffuse colour). The textures the
// layers choose from are the caller's: one that is missing leaves its layer
// without a picture and is no error here.
#pragma once

class cMaterial;
class cTexture;
template <class T>
class tArray;

// Loads the file into `material`, its layers choosing from `textures` when
// given; the reader's error is passed on (cDataErrors::PassOn).
void LoadMaterialOrPassOn(cMaterial& material, const char* fileName, const tArray<cTexture*>* textures = nullptr);
// The same for a drawing or a tick that would meet the same file again and
// again (cDataErrors::PassOnOnce): after the first meeting it goes on
// without a word with the material as it was.
void LoadMaterialOrPassOnOnce(cMaterial& material, const char* fileName,
                              const tArray<cTexture*>* textures = nullptr);
