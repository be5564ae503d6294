/*
 * Supplies the take and give-back functions that both counted reference types are built on, so the
 * header needs only forward declarations.
 */
#include "Common/Scene/CountedReference.h"

#include "Common/Win32/Shader.h"
#include "Common/Win32/Texture.h"

void AddTextureReference(cTexture& texture) { texture.AddRef(); }
void DropTextureReference(cTexture& texture) { cGfxApiResource::GiveBack(&texture); }
void AddShaderReference(cVertexShader& shader) { shader.AddReference(); }
void DropShaderReference(cVertexShader& shader) { shader.DropReference(); }
