// Named balance constants: camera limits, timings, ranges and factors that
// are single numbers live in two tables of named float parameters, the
// global parameters and the sound parameters, rather than in the code. Code
// anywhere reads one by its exact name; two difficulty multipliers derived
// from the global parameters are kept after their first use.
//
//     float limit = cGlobalParameters::GetValue(game->GetGlobalParameters(), "GAME_CAMERA_DISTANCE_MAX");
#pragma once

#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/NamedObject.h"

#include <cstdint>

class cGlobalParameter : public cNamedObject
{
    DECLARE_CLASS(cGlobalParameter, cNamedObject);

public:
    CString GetTableKey() const { return GetName(); }
    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(CString, Description, CString());
    VANTREL_ROW_FIELD(float, Value, 1.0f);
};

class cGlobalParameters;

// What the difficulty multipliers need of the game: its global parameters
// and the difficulty level of its option settings.
class cGameParameterSource
{
public:
    virtual ~cGameParameterSource() = default;
    virtual const cGlobalParameters* GetGlobalParameters() const = 0;
    virtual int GetDifficultyLevel() const = 0;
};

class cGlobalParameters : public tGameTable<cGlobalParameter, CString>
{
public:
    static constexpr const char* kGlobalFileName = "Inf\\Gamelogic\\GlobalParameters.inf";
    static constexpr const char* kSoundFileName = "Inf\\Gamelogic\\SoundParameters.inf";

    cGlobalParameters() : tGameTable(true) {}

    // The value of the parameter of that exact name; throws
    // cItemNotFoundException made from "Global parameter <name> not found".
    static float GetValue(const cGlobalParameters& table, const CString& name);
    // The same where the table may not be there yet: none has no parameter.
    static float GetValue(const cGlobalParameters* table, const CString& name);

    // The game installs itself as the source of the multipliers (not owned).
    static void SetGameParameterSource(const cGameParameterSource* source);
    // The global parameter "enemy_fp_mul_<difficulty>", read on first use and
    // kept for the rest of the run; 1 without a game.
    static float GetEnemyFpMul();
    // The same for "enemy_hp_mul_<difficulty>".
    static float GetEnemyHpMul();
    // Makes the next use of each multiplier read its parameter again.
    static void ResetEnemyMuls();
};
