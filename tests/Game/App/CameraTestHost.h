// A camera host whose game state, parameters, world and recorder side a
// test sets; frames and dialogs are noted rather than drawn.
#pragma once

#include "Game/App/Camera/CameraHost.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Answers camera code from plain public fields and logs what that code asks for, so a test sets
// the fields first and reads the logs afterwards. Copied frames and progress dialogs hold
// references back into the host: frames append to its list of written names, dialogs to its list
// of positions. Both must therefore be gone before the host is. Nothing here clears the logs or
// counters, so they run on across several recordings made with one host.
class cTestCameraHost : public cCameraHost
{
public:
    // A frame that notes the name it was written under.
    class cFrame : public cStoredFrame
    {
    public:
        cFrame(std::vector<std::string>& written, int number) : m_Written(written), m_Number(number) {}
        // Can be const because the list is reached through a reference. The entry "a.bmp=3" means
        // that the fourth copy was written as a.bmp, while WriteFrame logs the bare name.
        void Write(const CString& fileName) const override
        {
            m_Written.push_back(std::string(fileName.GetString()) + "=" + std::to_string(m_Number));
        }

    private:
        std::vector<std::string>& m_Written;
        int m_Number;
    };

    class cProgress : public cProgressDialog
    {
    public:
        explicit cProgress(cTestCameraHost& host) : m_Host(host) {}
        void SetPosition(int percent) override { m_Host.positions.push_back(percent); }
        bool IsCancelled() const override
        {
            // With cancelAt at 2, the answer turns true after the second SetPosition; at 0 it is
            // true from the start. Positions from earlier dialogs count too.
            return m_Host.cancelAt >= 0 && static_cast<int>(m_Host.positions.size()) >= m_Host.cancelAt;
        }

    private:
        cTestCameraHost& m_Host;
    };

    bool GetCoversShown() const override { return coversShown; }
    bool IsEditing() const override { return editing; }
    bool IsLevelRunning() const override { return levelRunning; }
    bool IsPaused() const override { return paused; }
    // A name that is not in the map throws std::out_of_range, so a test must add any further
    // parameter the camera reads.
    float GetParameter(const char* name) const override { return parameters.at(name); }
    float GetWorldWidth() const override { return width; }
    float GetWorldHeight() const override { return height; }
    float GetGroundHeight(float x, float y) const override { return ground ? ground(x, y) : 0.0f; }
    int GetMaxStoredFrames() const override { return maxStoredFrames; }
    void RunFrame() override
    {
        // Counted before the callback, which thus sees the current frame included.
        ++frames;
        if (onFrame)
            onFrame();
    }
    void WriteFrame(const CString& fileName) override { written.push_back(fileName.GetString()); }
    std::unique_ptr<cStoredFrame> CopyFrame() override
    {
        // Starting from 2, two copies numbered 0 and 1 succeed and the third call returns null.
        // Starting from -1, the count only moves further below zero and does not stop the copying.
        if (copiesLeft == 0)
            return nullptr;
        --copiesLeft;
        return std::make_unique<cFrame>(written, copies++);
    }
    std::unique_ptr<cProgressDialog> OpenProgress(const CString& caption) override
    {
        captions.push_back(caption.GetString());
        return std::make_unique<cProgress>(*this);
    }
    bool PumpMessages() override { return !quit; }

    bool coversShown = false, editing = false, levelRunning = false, paused = false;
    std::map<std::string, float> parameters = {
        {"EDITOR_CAMERA_DISTANCE_MIN", 5},  {"EDITOR_CAMERA_DISTANCE_MAX", 400},
        {"GAME_CAMERA_DISTANCE_MIN", 20},   {"GAME_CAMERA_DISTANCE_MAX", 120},
        {"EDITOR_CAMERA_PITCH_MIN", 10},    {"EDITOR_CAMERA_PITCH_MAX", 89},
        {"GAME_CAMERA_PITCH_MIN", 30},      {"GAME_CAMERA_PITCH_MAX", 80},
        {"SCROLL_CONSTRAINT", 10},          {"CAMERA_PITCH_START", 100},
        {"CAMERA_PITCH_MIN", 20},           {"CAMERA_MAX_PITCH_ADDER", 20},
    };
    float width = 1000, height = 1000;
    // Left empty, the ground is flat at height 0.
    std::function<float(float, float)> ground;
    // Only reported to the caller; CopyFrame does not enforce it.
    int maxStoredFrames = 400;
    // Copies that can still be made (-1: any number).
    int copiesLeft = -1;
    int copies = 0;
    int frames = 0;
    std::function<void()> onFrame;
    // The progress dialog reports a cancel once this many positions were set (-1: never).
    int cancelAt = -1;
    bool quit = false;
    std::vector<std::string> written;
    std::vector<std::string> captions;
    std::vector<int> positions;
};
