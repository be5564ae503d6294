// Device choice, primary buffer and shutdown of the audio engine.
#include "Common/Sound/SoundPlatform.h"

#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundError.h"

namespace
{
// The primary buffer's format is always written with four-byte frames.
constexpr std::uint16_t kPrimaryBlockAlign = 4;
} // namespace

// Only the device list is freed here. The DirectSound device and primary buffer are released by
// Shutdown(), which needs the engine.
cSoundPlatform::~cSoundPlatform()
{
    FreeDevices();
    m_Devices.Free();
}

void cSoundPlatform::FreeDevices()
{
    m_Devices.DeleteAll();
}

bool cSoundPlatform::EnumDeviceCallback(GUID* guid, const char* description, const char*, void* context)
{
    // The entry without a GUID is the primary sound driver, which only
    // stands for one of the devices that follow.
    if (guid)
        static_cast<cSoundPlatform*>(context)->AddDevice(description, *guid);
    // True asks DirectSound to go on to the next device.
    return true;
}

void cSoundPlatform::AddDevice(const char* description, const GUID& guid)
{
    // The list holds the record by pointer until FreeDevices().
    m_Devices.Add(new cSoundDevice{CString(description), guid});
}

void cSoundPlatform::Init(cSoundEngine& engine)
{
    const cSoundErrorReporter& reporter = engine.GetErrorReporter();
    *engine.GetSoftware3D() = true;
    m_PrimaryVolumeControl = true;

    // The callback runs within this call, so m_Devices is filled before CreateFirstDevice() walks
    // it.
    CheckSoundResult(DirectSoundEnumerateA(&cSoundPlatform::EnumDeviceCallback, this), reporter);
    CreateFirstDevice();
    if (m_LastResult < 0)
    {
        CheckSoundResult(m_LastResult, reporter, false);
        *engine.GetSoundOff() = true;
        return;
    }
    // Must come before CreatePrimaryBuffer(): DirectSound lets the primary buffer's format be set
    // only at priority level or above.
    CheckSoundResult(m_Device->SetCooperativeLevel(*engine.GetWindow(), DSSCL_PRIORITY), reporter);
    CreatePrimaryBuffer(engine);
}

void cSoundPlatform::CreateFirstDevice()
{
    // This start value survives an empty list, so Init() treats having no devices like having none
    // that can be created.
    m_LastResult = -1;
    for (int i = 0; i < m_Devices.count && m_LastResult != DS_OK; ++i)
        m_LastResult = DirectSoundCreate8(&m_Devices[i]->guid, &m_Device, nullptr);
}

void cSoundPlatform::CreatePrimaryBuffer(cSoundEngine& engine)
{
    const cSoundErrorReporter& reporter = engine.GetErrorReporter();
    const int rate = *engine.GetSampleRate();
    const WAVEFORMATEX format{WAVE_FORMAT_PCM,
                              std::uint16_t(*engine.GetChannels()),
                              DWORD(rate),
                              DWORD(kPrimaryBlockAlign * rate),
                              kPrimaryBlockAlign,
                              std::uint16_t(*engine.GetBits()),
                              0};
    // DirectSound wants a primary buffer described with size 0 and no format; the format follows
    // through SetFormat().
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr, {}};

    HRESULT result = m_Device->CreateSoundBuffer(&desc, &m_Primary, nullptr);
    if (result == DSERR_CONTROLUNAVAIL)
    {
        // The device offers no volume control, so the buffer is asked for again without it.
        // Clearing the flag keeps Shutdown() from restoring a volume that was never saved.
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        m_PrimaryVolumeControl = false;
        m_Device->CreateSoundBuffer(&desc, &m_Primary, nullptr);
    }
    else
        CheckSoundResult(result, reporter);
    // Reached with a null buffer when creation failed; the device is kept and Init() still
    // completes.
    if (!m_Primary)
        return;
    CheckSoundResult(m_Primary->SetFormat(&format), reporter);
    if (m_PrimaryVolumeControl)
        CheckSoundResult(m_Primary->GetVolume(&m_SavedPrimaryVolume), reporter);
}

void cSoundPlatform::Shutdown(cSoundEngine& engine)
{
    // The volume goes back while the buffer still exists. The flag can be true without a buffer,
    // as after an Init() that found no device, hence both tests.
    if (m_PrimaryVolumeControl && m_Primary)
        CheckSoundResult(m_Primary->SetVolume(m_SavedPrimaryVolume), engine.GetErrorReporter());
    if (m_Primary)
    {
        m_Primary->Release();
        m_Primary = nullptr;
    }
    // The device goes after the buffer it created. Nulling both pointers lets a second Shutdown()
    // pass over them.
    if (m_Device)
    {
        m_Device->Release();
        m_Device = nullptr;
    }
    FreeDevices();
}
