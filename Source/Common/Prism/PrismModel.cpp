/*
 * Holds one model for a screen's scene, either loaded from the data and owned, or lent by game
 * code. The constructor loads first and then places the model, since the placement is applied to
 * it directly.
 */
#include "Common/Prism/PrismModel.h"

#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Scene.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"

PRISM_CONTROL_KIND("Model", cPrismModel);

cPrismModel::cPrismModel(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    if (const cIAItem* file = section.GetItem("Filename"))
        Load(*file, screen);
    if (const cIAItem* item = section.GetItem("Pos"))
    {
        m_Position = ReadInfVector(*item);
        // The position is kept even when there is no model to move.
        if (m_Model)
            m_Model->SetPosition(m_Position);
    }
    if (const cIAItem* item = section.GetItem("Rot"); item && m_Model)
        m_Model->SetRotation(ReadInfRotation(*item));
    if (const cIAItem* item = section.GetItem("Scale"))
    {
        m_Scale = ReadInfVector(*item);
        if (m_Model)
            m_Model->SetScale(m_Scale);
    }
}

cPrismModel::~cPrismModel() { SetModel(nullptr); }

// Ends the old model only if it was loaded here and is being replaced. Passing the owned model
// itself keeps it alive but gives up ownership, so the destructor no longer ends it.
void cPrismModel::SetModel(cModel* model)
{
    if (m_Model && m_OwnsModel && m_Model != model)
        m_Model->Destruct();
    m_Model = model;
    m_OwnsModel = false;
}

void cPrismModel::Load(const cIAItem& file, cPrismScreen& screen)
{
    try
    {
        m_Model = cModelServer::Instance()->GetModel(file.GetString(0));
    }
    catch (const cException& error)
    {
        // In the editor form the control goes on without a model.
        cDataErrors::PassOn(error);
    }
    if (m_Model)
        m_Model->SetScene(&screen.GetScene());
    // Stays false when loading failed and the error was passed over.
    m_OwnsModel = m_Model != nullptr;
}
