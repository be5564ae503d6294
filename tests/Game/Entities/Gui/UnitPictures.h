// What the pictures of units drawn through the OpenGL device share: the
// window's device, the start-up's classes, a data tree of the test's own
// (models, pictures and bundled materials written into it), an entity host
// of the test's kind over that tree, a camera over the whole back buffer,
// and the unit kinds and placed units (members of one squad), ended before
// the models they use.
#pragma once

#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/RenderPass.h"
#include "Common/System/DirFinder.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/Startup.h"
#include "Game/Entities/Unit.h"

#include "BmodWriter/BmodWriter.h"
#include "Game/Entities/EntityTestHost.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

template <class tHost = cEntityTestHost>
class cUnitPictures : public cGLPictures
{
protected:
    // Draws the vertex colours unlit.
    static constexpr const char* kColourMaterial = "solidflat_vertexcolor.mat";

    void SetUp() override
    {
        cGLPictures::SetUp();
        RunStartupRegistration();
        CopyBundledMaterial(kColourMaterial);
        m_Host = std::make_unique<tHost>(&m_Tree);
        m_Squad.reset(new cTestSquad);
        m_Camera.Set({0, 0}, {float(W), float(H)}, {W / 2.0f, H / 2.0f});
        m_Camera.SetTargetOffset({0, 0, 0});
    }
    void TearDown() override
    {
        m_Units.clear();
        m_Squad.reset();
        m_Prototypes.clear();
        m_Host.reset();
        cModelServer::Instance()->RemoveAllModels();
        FreeRenderPassPools();
        cDirFinder::Forget();
        cGLPictures::TearDown();
    }

    void WriteFile(const std::string& relative, const std::string& content)
    {
        m_Tree.Write(relative, content);
        cDirFinder::Forget();
    }
    // The material replaces any read before under its name.
    void WriteMaterial(const std::string& name, const std::string& text)
    {
        WriteFile("shaders/materials/" + name, text);
        cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, ("SHADERS/MATERIALS/" + name).c_str());
    }
    void CopyBundledMaterial(const std::string& name)
    {
        std::ifstream in(std::string(VANTREL_DATA_DIR) + "/shaders/materials/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        WriteMaterial(name, text.str());
    }
    // The model's path in the tree, as a unit kind names it.
    std::string WriteModel(const std::string& name, const cBmodFile& file)
    {
        const std::string path = "models/" + name;
        WriteFile(path, std::string(file.bytes.begin(), file.bytes.end()));
        return path;
    }
    // A writer whose material 0 draws the vertex colours unlit.
    static cBmodWriter ColourWriter()
    {
        cBmodWriter writer(bmod::kVersionVertexExtras);
        cBmodMaterial material;
        material.file = kColourMaterial;
        writer.Material(material);
        return writer;
    }

    // The camera `height` above `at`, looking down with north up.
    void LookFromAbove(const tVec3<float>& at, float height)
    {
        m_Camera.SetEye({at.x, at.y - 0.01f, height});
        m_Camera.SetTarget(at);
        m_Camera.Invalidate();
    }
    // The back-buffer pixel a world point is drawn at.
    std::pair<int, int> PixelOf(const tVec3<float>& point)
    {
        const Vec4 clip = TransformHomogeneous(point, m_Camera.GetViewProjection());
        return {int(std::lround((clip.x / clip.w + 1) * W / 2)), int(std::lround((1 - clip.y / clip.w) * H / 2))};
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    std::unique_ptr<tHost> m_Host;
    cCamera m_Camera;
    std::vector<tEntityOf<cUnit>> m_Prototypes;
    tEntityOf<cTestSquad> m_Squad; // the placed units'
    std::vector<tEntityOf<cUnit>> m_Units;
};
