// The material terrain maps and terrain-following quads share when they are
// given none: texture alpha times the texture factor, blended. It is loaded
// by its first holder and deleted with its last, so it never goes while a
// map or a quad draw still uses it.
#pragma once

class cMaterial;
class cTexture;
template <class T>
class tArray;

class cInfoDiscMaterial
{
public:
    static constexpr const char* kFileName = "shaders\\materials\\infodisc.mat";

    // One reference for as long as it lives.
    class cHold
    {
    public:
        cHold();
        ~cHold();
        cHold(const cHold&) = delete;
        cHold& operator=(const cHold&) = delete;
        cMaterial& Get() const;
    };

    // Whether the material is loaded (some holder lives).
    static bool IsLoaded();
};

// Loads a material file of the data tree into `material`, its layers
// choosing from `textures` when given. A tree without the file (a bare test
// tree) or a broken file leaves the material empty with a warning: its
// draws then use the device's current state.
void LoadMaterialOrWarn(cMaterial& material, const char* fileName, const tArray<cTexture*>* textures = nullptr);
