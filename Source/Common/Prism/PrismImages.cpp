/*
 * Fetches pictures from the image server for GUI code. Both getters lower-case the name before
 * asking, answer null for an empty one, and turn a failed load into null, but they differ in how a
 * failure is told: GetGuiImage logs a warning, while GetGamePicture hands the error to
 * cDataErrors. A holder gives each picture back through ReleaseGuiImage.
 */
#include "Common/Prism/PrismImages.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/Image3dServer.h"

namespace
{
constexpr int kTileSize = 128;

// The image server's picture of a lower-cased name, in tiles of 128 x 128.
cImage3d* GetTiledImage(const CString& lowered)
{
    return cImage3dServer::Instance()->GetImage(lowered, kTileSize, kTileSize, D3DFMT_UNKNOWN);
}
} // namespace

cImage3d* GetGuiImage(const CString& name)
{
    if (name.IsEmpty())
        return nullptr;
    try
    {
        return GetTiledImage(ToLower(name));
    }
    catch (const cException& error)
    {
        WarningLog.Printf("GUI image %s left out: %s", name.GetString(), error.GetMessage().GetString());
        return nullptr;
    }
}

cImage3d* GetGamePicture(const CString& name)
{
    if (name.IsEmpty())
        return nullptr;
    const CString lowered = ToLower(name);
    // Asked before loading so that an absent file ends as a warning, leaving the handler below to
    // deal with a load that fails.
    if (!cImage3dServer::Instance()->HasFile(lowered))
    {
        WarningLog.Printf("GUI image %s left out: the data tree has no such picture", name.GetString());
        return nullptr;
    }
    try
    {
        return GetTiledImage(lowered);
    }
    catch (const cException& error)
    {
        cDataErrors::PassOnNamingFile(error, name);
        return nullptr;
    }
}

void ReleaseGuiImage(cImage3d* image)
{
    if (image)
        image->DropReference();
}
