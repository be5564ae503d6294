// World creators: how the game gets a new world. A creator makes the empty
// world (CreateWorld) and then fills it (Build): a flat new level, a level
// file, or a save game over its level. The game installs the result
// (cGame::SetWorld) and owns it from then on; creators live on the caller's
// stack and are used once.
//
//     cLoadWorldCreator creator("levels/arena.level");
//     game->SetWorld(creator);
#pragma once

#include "Platform/Framework/String.h"

class cWorld;
class cWorldServiceFactory;

class cWorldCreator
{
public:
    virtual ~cWorldCreator() = default;

    // A new world, only constructed; the creator keeps it (not owned) for Build.
    virtual cWorld* CreateWorld(cWorldServiceFactory& services);
    // Fills the world CreateWorld made.
    virtual void Build() = 0;

    cWorld* GetWorld() const { return m_World; }

protected:
    cWorld* m_World = nullptr;
};

class cNewWorldCreator : public cWorldCreator
{
public:
    cNewWorldCreator(float width, float length) : m_Width(width), m_Length(length) {}
    void Build() override;

private:
    float m_Width;
    float m_Length;
};

class cLoadWorldCreator : public cWorldCreator
{
public:
    explicit cLoadWorldCreator(const CString& path) : m_Path(path) {}
    void Build() override;

private:
    CString m_Path;
};

class cLoadSavegameWorldCreator : public cWorldCreator
{
public:
    explicit cLoadSavegameWorldCreator(const CString& path) : m_Path(path) {}
    void Build() override;

private:
    CString m_Path;
};
