/*
 * Looks up float parameters by exact name, throwing when the name has no row, and keeps two
 * multipliers chosen by difficulty level. The installed source and both caches are shared by the
 * whole program: a multiplier is read through the source at first use, then returned without
 * asking it again. Installing another source or changing the difficulty therefore shows only after
 * ResetEnemyMuls.
 */
#include "Common/Reflection/GlobalParameters.h"

#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"

namespace
{
// A multiplier cache holding this has not been filled.
constexpr float kUnfilled = -1.0f;

const cGameParameterSource* g_Source = nullptr;
float g_EnemyFpMul = kUnfilled;
float g_EnemyHpMul = kUnfilled;

float CachedMultiplier(float& cache, const char* format)
{
    if (cache != kUnfilled)
        return cache;
    const cGlobalParameters* parameters = g_Source ? g_Source->GetGlobalParameters() : nullptr;
    // The 1 is returned without being cached, so a call made before the parameters exist does not
    // keep later calls from reading them.
    if (!parameters)
        return 1.0f;
    CString name;
    name.Format(format, g_Source->GetDifficultyLevel());
    cache = cGlobalParameters::GetValue(*parameters, name);
    return cache;
}
} // namespace

IMPLEMENT_CLASS(cGlobalParameter);

void cGlobalParameter::DeclareClass(cClass1& c)
{
    c.AddProperty("Description", &cGlobalParameter::GetDescription, &cGlobalParameter::SetDescription);
    c.AddProperty("Value", &cGlobalParameter::GetValue, &cGlobalParameter::SetValue);
}

float cGlobalParameters::GetValue(const cGlobalParameters& table, const CString& name)
{
    return GetValue(&table, name);
}

float cGlobalParameters::GetValue(const cGlobalParameters* table, const CString& name)
{
    // A null table takes the same path as an unknown name and ends in the exception.
    if (const cGlobalParameter* parameter = table ? table->Find(name) : nullptr)
        return parameter->GetValue();
    throw cItemNotFoundException("Global parameter " + name + " not found");
}

void cGlobalParameters::SetGameParameterSource(const cGameParameterSource* source) { g_Source = source; }

float cGlobalParameters::GetEnemyFpMul() { return CachedMultiplier(g_EnemyFpMul, "enemy_fp_mul_%d"); }

float cGlobalParameters::GetEnemyHpMul() { return CachedMultiplier(g_EnemyHpMul, "enemy_hp_mul_%d"); }

void cGlobalParameters::ResetEnemyMuls()
{
    g_EnemyFpMul = kUnfilled;
    g_EnemyHpMul = kUnfilled;
}
