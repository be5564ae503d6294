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
} // namespace

cImage3d* GetGuiImage(const CString& name)
{
    if (name.IsEmpty())
        return nullptr;
    try
    {
        return cImage3dServer::Instance()->GetImage(ToLower(name), kTileSize, kTileSize, D3DFMT_UNKNOWN);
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
    cImage3dServer* server = cImage3dServer::Instance();
    if (!server->HasFile(lowered))
    {
        WarningLog.Printf("GUI image %s left out: the data tree has no such picture", name.GetString());
        return nullptr;
    }
    try
    {
        return server->GetImage(lowered, kTileSize, kTileSize, D3DFMT_UNKNOWN);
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
