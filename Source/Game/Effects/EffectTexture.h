// The pictures of effects (decals of marks and dirt marks, particle sprites)
// as the effects fetch them. The texture cache reports a missing file itself
// and the effect goes on without its picture; a file that is there but
// cannot be read is the designer's broken data: raised at its first meeting
// in play, naming the file, and told once in the editor form, where the
// effect goes on without it.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

class cTexture;

// The named texture converted to `format`, given its mip chain when asked
// and on the device, with a reference of the caller's; null when there is
// none to draw with. Throws for a file it cannot read, in play.
cTexture* FetchEffectTexture(const CString& name, D3DFORMAT format, bool mipLevels);
