// The pictures of effects (decals of marks and dirt marks, particle sprites)
// as the effects fetch them: a file that is missing or cannot be read is
// reported and the effect goes on without its picture. The texture cache
// reports a missing file itself; a file it cannot read is posted to the
// message log as a data warning, naming the file and the reader's error.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

class cTexture;

// The named texture converted to `format`, given its mip chain when asked
// and on the device, with a reference of the caller's; null when there is
// none to draw with.
cTexture* FetchEffectTexture(const CString& name, D3DFORMAT format, bool mipLevels);
