// The bases of everything that owns a device texture or buffer.
//
// `cGfxApiResource` gives a reference count (1 when made, one per holder)
// and the two hooks a device reset calls around the device's own reset: a
// kind that keeps objects in the default pool frees them in
// ReleaseDeviceObject and makes them again in RecreateDeviceObject.
//
// `cGfxApiBuffer` is the base of the texture kinds: the device texture, its
// system-memory copy per mip level (kept so that a reset can upload it
// again) and the resolved file name the texture cache knows it by.
//
// A holder gives its reference back with GiveBack: the last one releases
// the object.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

class IDirect3DBaseTexture8;

class cGfxApiResource
{
public:
    cGfxApiResource() = default;
    cGfxApiResource(const cGfxApiResource&) = delete;
    cGfxApiResource& operator=(const cGfxApiResource&) = delete;
    virtual ~cGfxApiResource() = default;

    virtual int ReleaseDeviceObject() { return 0; }
    virtual int RecreateDeviceObject() { return 0; }
    // Destroys the object.
    virtual void Release();

    int GetRefCount() const { return m_RefCount; }
    void AddRef() { ++m_RefCount; }
    // Lowers the count of a held resource and releases it when that brings
    // the count to 0; a resource already at 0 (or null) is left alone.
    static void GiveBack(cGfxApiResource* resource);

private:
    int m_RefCount = 1;
};

class cGfxApiBuffer : public cGfxApiResource
{
public:
    // Values of `flags`.
    static constexpr uint32_t kHasSystemCopies = 1;
    static constexpr uint32_t kHasDeviceObject = 2;
    // `usage` and `pool` before they are chosen.
    static constexpr uint32_t kUsageNotSet = 0xFFFFFFFFu;
    static constexpr uint32_t kPoolNotSet = 4;

    cGfxApiBuffer() = default;
    ~cGfxApiBuffer() override;

    // Bytes of mip level `level`.
    virtual int GetLevelSize(int level) = 0;
    virtual void SetLockRecordCount(int count) = 0;
    virtual void UnlockAll() = 0;
    virtual void ConvertFormat(D3DFORMAT) {}
    virtual void GenerateMipLevels(int /*filter*/, int /*levelCount*/) {}

    IDirect3DBaseTexture8* GetDeviceObject() const { return m_DeviceObject; }
    const CString& GetName() const { return m_Name; }
    void SetName(const CString& name) { m_Name = name; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetPool() const { return m_Pool; }

    // Frees every level copy (clearing kHasSystemCopies).
    void FreeSystemCopies();

protected:
    IDirect3DBaseTexture8* m_DeviceObject = nullptr;
    tArray<uint8_t*> m_LevelCopies;
    CString m_Name;
    uint32_t m_Usage = kUsageNotSet;
    D3DFORMAT m_Format = D3DFMT_UNKNOWN;
    uint32_t m_Pool = kPoolNotSet;
    uint32_t m_Flags = 0;
};
