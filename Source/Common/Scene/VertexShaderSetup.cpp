/*
 * Keeps one process-wide map from name to set-up routine, which registration and lookup both reach
 * through the same accessor.
 */
#include "Common/Scene/VertexShaderSetup.h"

#include <map>
#include <string>

namespace
{
std::map<std::string, cVertexShader::tConstantSetup>& Setups()
{
    // Built on first use, so another file's static initialiser can register a routine whatever the
    // initialisation order.
    static std::map<std::string, cVertexShader::tConstantSetup> s_Setups;
    return s_Setups;
}

std::string Key(const CString& name) { return std::string(name.GetString(), size_t(name.GetLength())); }
} // namespace

void RegisterVertexShaderSetup(const CString& name, cVertexShader::tConstantSetup setup) { Setups()[Key(name)] = setup; }

cVertexShader::tConstantSetup FindVertexShaderSetup(const CString& name)
{
    const auto found = Setups().find(Key(name));
    return found == Setups().end() ? nullptr : found->second;
}
