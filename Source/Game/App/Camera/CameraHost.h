// cCameraHost: what the camera controller reads from and asks of the game
// around it: the game's state, the camera limits among the global
// parameters, the world's extent and ground, and, for the frame recorder,
// one game frame, the back buffer and a progress dialog.
//
// cGameCameraHost answers from the running game object, its world and the
// graphics layer; tests give the controller hosts of their own.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>
#include <memory>

// A copy of the back buffer kept in memory until it is written.
class cStoredFrame
{
public:
    virtual ~cStoredFrame() = default;
    // Writes the copy as a 32-bit TGA file.
    virtual void Write(const CString& fileName) const = 0;
};

// A modal progress dialog: a caption, a bar from 0 to 100 and a cancel button.
class cProgressDialog
{
public:
    virtual ~cProgressDialog() = default;
    virtual void SetPosition(int percent) = 0;
    virtual bool IsCancelled() const = 0;
};

class cCameraHost
{
public:
    virtual ~cCameraHost() = default;

    virtual bool GetCoversShown() const = 0;
    virtual bool IsEditing() const = 0;
    virtual bool IsLevelRunning() const = 0;
    virtual bool IsPaused() const = 0;
    // A global parameter's value; a name the table lacks is an error.
    virtual float GetParameter(const char* name) const = 0;
    // The world's width and height (0 without a world).
    virtual float GetWorldWidth() const = 0;
    virtual float GetWorldHeight() const = 0;
    // The low-resolution ground height at a point (0 without a height map).
    virtual float GetGroundHeight(float x, float y) const = 0;

    // The frame recorder's side.
    virtual int GetMaxStoredFrames() const = 0;
    // One frame of the game object: update and draw.
    virtual void RunFrame() = 0;
    virtual void WriteFrame(const CString& fileName) = 0;
    // A copy of the back buffer, or null when it cannot be held.
    virtual std::unique_ptr<cStoredFrame> CopyFrame() = 0;
    virtual std::unique_ptr<cProgressDialog> OpenProgress(const CString& caption) = 0;
    // Handles every waiting window message; false when one asked to quit.
    virtual bool PumpMessages() = 0;
};

class cGameCameraHost : public cCameraHost
{
public:
    bool GetCoversShown() const override;
    bool IsEditing() const override;
    bool IsLevelRunning() const override;
    bool IsPaused() const override;
    float GetParameter(const char* name) const override;
    float GetWorldWidth() const override;
    float GetWorldHeight() const override;
    float GetGroundHeight(float x, float y) const override;
    int GetMaxStoredFrames() const override;
    void RunFrame() override;
    void WriteFrame(const CString& fileName) override;
    std::unique_ptr<cStoredFrame> CopyFrame() override;
    std::unique_ptr<cProgressDialog> OpenProgress(const CString& caption) override;
    bool PumpMessages() override;
};
