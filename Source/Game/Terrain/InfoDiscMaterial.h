// The material terrain maps and terrain-following quads share when they are
// given none: texture alpha times the texture factor, blended. It is loaded
// by its first holder and deleted with its last, so it never goes while a
// map or a quad draw still uses it.
#pragma once

class cMaterial;

class cInfoDiscMaterial
{
public:
    static constexpr const char* kFileName = "shaders\\materials\\infodisc.mat";

    // One reference for as long as it lives. The first holder reads the
    // file: its error is passed on (LoadedMaterial.h), and a holder whose
    // reading raised it holds nothing.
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
