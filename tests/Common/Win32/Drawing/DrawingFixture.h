// What the drawing tests share: a recording device that keeps the data of
// its draws from memory, a data tree of the test's own (with the program's
// font and image materials and a log folder), the start-up pass (the
// predefined passes) and small files written field by field.
#pragma once

#include "Common/Scene/Material.h"
#include "Common/System/DirFinder.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/Startup.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/ScreenQuad.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class cDrawingFixture : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        RunStartupRegistration();
        setup.keepUserDraws = true;
        cRecordingGfx::SetUp();
        StartDevice();
        for (const char* material : {"shaders/materials/font.mat", "shaders/materials/image.mat"})
            WriteFile(material, ReadDataFile(material));
    }

    void TearDown() override
    {
        FreeRegisteredFonts();
        cRecordingGfx::TearDown();
        cDirFinder::Forget();
    }

    static std::string ReadDataFile(const std::string& relative)
    {
        std::ifstream in(std::filesystem::path(VANTREL_DATA_FOLDER) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void WriteFile(const std::string& relative, const std::string& content)
    {
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        cDirFinder::Forget();
    }

    // A 32-bit TGA of the size, every pixel `bgra`.
    static std::string Picture(int width, int height, uint32_t bgra = 0xFF808080)
    {
        std::string pixels(size_t(width) * height * 4, '\0');
        for (size_t i = 0; i < pixels.size(); i += 4)
            std::memcpy(&pixels[i], &bgra, 4);
        return image_files::Tga(width, height, 32, pixels);
    }

    const std::vector<cRecordedUserDraw>& UserDraws() { return Device().GetUserDraws(); }

    // Vertex i of a recorded draw in the layout T.
    template <class T>
    static T VertexOf(const cRecordedUserDraw& draw, size_t i)
    {
        T vertex;
        std::memcpy(&vertex, &draw.vertices[i * sizeof(T)], sizeof(T));
        return vertex;
    }

    std::string Warnings() const { return m_Logs.Read("WarningLog"); }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
};

// Bytes of a font file built field by field.
struct cFontFileBuilder
{
    std::string bytes;

    cFontFileBuilder& Int(int32_t value)
    {
        bytes.append(reinterpret_cast<const char*>(&value), 4);
        return *this;
    }
    cFontFileBuilder& Short(uint16_t value)
    {
        bytes.append(reinterpret_cast<const char*>(&value), 2);
        return *this;
    }
    cFontFileBuilder& Text(const std::string& text)
    {
        Int(int32_t(text.size()));
        bytes += text;
        return *this;
    }
    cFontFileBuilder& Glyph(uint16_t page, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1)
    {
        return Short(page).Short(x0).Short(y0).Short(x1).Short(y1);
    }
    // The magic and the unused word.
    static cFontFileBuilder Header() { return cFontFileBuilder().Int(0x4F464E49).Int(0); }
};
