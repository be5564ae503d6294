/*
 * Reports the graphics reference scale, or 800 x 600 unless both its sizes are positive.
 */
#include "Common/Prism/PrismBackBuffer.h"

#include "Common/Win32/GfxApi.h"

cPrismBackBuffer cPrismBackBuffer::Current()
{
    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    if (scale.width > 0 && scale.height > 0)
        return {scale.width, scale.height};
    return {};
}
