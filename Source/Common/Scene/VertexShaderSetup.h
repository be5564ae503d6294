// The constant set-up routines of material vertex shaders, chosen by name.
//
// A material file names the routine of a pass's vertex shader with
// "VertexShaderSetup"; the routine fills the shader's constant registers for
// each drawing before it is drawn (cMaterialPass::Apply). Routines enter
// themselves here under their names at start-up; a name nobody entered
// gives no routine.
#pragma once

#include "Common/Win32/Shader.h"

class cCamera;
class cLight;
class iPassObject;
template <class T> class tArray;

struct cVertexShaderSetupArguments
{
    iPassObject* object = nullptr;          // the drawn scene object, or null
    cCamera* camera = nullptr;              // the camera the drawing is seen through, or null
    const tArray<cLight*>* lights = nullptr; // the lights of the drawn object, or null
    // The model whose bones skin the drawn mesh, as a pointer to its
    // c3dRoot part, or null.
    const void* skinOwner = nullptr;
};

// Enters `setup` under `name` (compared with case); a second entry of a name
// replaces the first.
void RegisterVertexShaderSetup(const CString& name, cVertexShader::tConstantSetup setup);
// The routine entered under `name`, or null.
cVertexShader::tConstantSetup FindVertexShaderSetup(const CString& name);
