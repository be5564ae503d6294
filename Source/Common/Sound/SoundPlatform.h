// cSoundPlatform: the DirectSound device and the primary buffer of the audio
// engine. It picks the first output device that can be created, sets the
// cooperative level and the output format, and gives all of it back at
// shutdown. No device at all is not an error: the engine then runs silent.
#pragma once

#include "Common/System/Array.h"
#include "Platform/DirectSound/DirectSound.h"
#include "Platform/Framework/String.h"

class cSoundEngine;

struct cSoundDevice
{
    CString description;
    GUID guid;
};

class cSoundPlatform
{
public:
    cSoundPlatform() = default;
    virtual ~cSoundPlatform();
    cSoundPlatform(const cSoundPlatform&) = delete;
    cSoundPlatform& operator=(const cSoundPlatform&) = delete;

    virtual void SetPrimaryVolumeControl(bool on) { m_PrimaryVolumeControl = on; }
    virtual bool* GetPrimaryVolumeControl() { return &m_PrimaryVolumeControl; }

    // Brings the device up in the engine's output format; sets the engine's
    // sound-off flag when no device can be created.
    void Init(cSoundEngine& engine);
    void Shutdown(cSoundEngine& engine);

    static bool EnumDeviceCallback(GUID* guid, const char* description, const char* module, void* context);
    void AddDevice(const char* description, const GUID& guid);

    IDirectSound8* GetDevice() const { return m_Device; }
    IDirectSoundBuffer* GetPrimaryBuffer() const { return m_Primary; }
    int GetDeviceCount() const { return m_Devices.count; }
    const cSoundDevice& GetDeviceRecord(int index) const { return *m_Devices[index]; }
    HRESULT m_LastResult = DS_OK;
    DWORD m_Status = 0;

private:
    void CreateFirstDevice();
    void CreatePrimaryBuffer(cSoundEngine& engine);
    void FreeDevices();

    IDirectSound8* m_Device = nullptr;
    IDirectSoundBuffer* m_Primary = nullptr;
    bool m_PrimaryVolumeControl = false;
    LONG m_SavedPrimaryVolume = 0;
    tArray<cSoundDevice*> m_Devices;
};
