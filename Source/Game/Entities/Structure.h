// cStructure: a vulnerable entity that carries a wiring (cWiring), a list of
// wires (cWire: telegraph and power lines) each running from a named node
// of the structure's model to a named node of another entity's model.
// cBuilding is the structure the prototypes of houses use.
//
// A wire is drawn every frame as a chain of camera-facing strips that sags
// by 0.05 of its length in the middle and swings slowly along x. It keeps
// its points from its last rebuild, which happens whenever an end node
// moves; the ending entity is held by identifier and the nodes with the
// models they came from, so that a removed entity or a rebuilt model makes
// the wire look its ends up again rather than read a node that is gone.
// All wires share one material, made on first use and released whenever a
// wiring ends.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Math/Vector.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Entities/VulnerableEntity.h"

#include <cstdint>
#include <vector>

class c3dRoot;
class cCamera;
class cModel;
class cStructure;
class cWiring;

// The world's structures by name, each followed by "|".
class cStructuresEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

class cWire : public cObject
{
    DECLARE_CLASS(cWire, cObject);

public:
    static constexpr Argb kDefaultColor = 0xFF202020;
    static constexpr float kDefaultWidth = 0.01f;
    // The sag at the middle, per unit of length.
    static constexpr float kSagPerLength = 0.05f;

    cWire() = default;
    ~cWire() override = default;
    cWire(const cWire&) = delete;
    cWire& operator=(const cWire&) = delete;

    // Every setter but Color makes the wire look its ends up again.
    virtual CString GetStartingNode() const { return m_StartingNode; }
    virtual void SetStartingNode(const CString& name);
    virtual CString GetEndingEntity() const { return m_EndingEntity; }
    virtual void SetEndingEntity(const CString& name);
    virtual CString GetEndingNode() const { return m_EndingNode; }
    virtual void SetEndingNode(const CString& name);
    // Used from the next rebuild on.
    virtual Argb GetColor() const { return m_Color; }
    virtual void SetColor(Argb colour) { m_Color = colour; }
    virtual float GetWidth() const { return m_Width; }
    virtual void SetWidth(float width);
    virtual void SetOwner(cWiring* owner) { m_Owner = owner; }
    virtual cWiring*& GetOwner() { return m_Owner; }

    // The rest points between the ends: 2 + L/2 of them (at most as many as
    // the world's diagonal gives), sagging by sqrt(1 - 2|h - 0.5|) times
    // 0.05 L; `now` (milliseconds) starts the swing. A wire whose ends or
    // width are not finite numbers gets no points.
    void BuildPoints(const tVec3<float>& start, const tVec3<float>& end, int32_t now);
    // The rest points moved along x by the swing at `now`.
    void Animate(int32_t now);
    // Resolves the ends, rebuilds when one moved, animates and draws the
    // wire of `structure` with the material; nothing when an end is
    // missing, neither end model is in the camera's view or no points result.
    void Draw(cStructure& structure, cCamera& camera, const cMaterial* material, int32_t now);

    const std::vector<BillboardPoint>& GetPoints() const { return m_Drawn; }
    int32_t GetBuildTime() const { return m_BuildTime; }

    static void DeclareClass(cClass1& c);

private:
    struct tEnd
    {
        const cModel* model = nullptr; // the model the node came from
        c3dRoot* node = nullptr;
    };

    void Forget();
    // The end nodes, looked up again when the ending entity is gone or
    // either model is not the one the nodes came from.
    bool Resolve(cStructure& structure);

    CString m_StartingNode;
    CString m_EndingEntity;
    CString m_EndingNode;
    Argb m_Color = kDefaultColor;
    float m_Width = kDefaultWidth;
    uint32_t m_EndID = 0;
    tEnd m_Start, m_End;
    std::vector<BillboardPoint> m_Points; // at rest
    std::vector<BillboardPoint> m_Drawn;  // swinging
    int32_t m_BuildTime = 0;
    tVec3<float> m_StartPos = {0, 0, 0};
    tVec3<float> m_EndPos = {0, 0, 0};
    bool m_Built = false;
    cWiring* m_Owner = nullptr;
};

class cWiring : public cObject
{
    DECLARE_CLASS(cWiring, cObject);

public:
    static constexpr const char* kMaterialFile = "shaders\\materials\\solidflat_vertexcolor.mat";
    // The strip settings while wires draw.
    static constexpr float kWireMinHalfWidthFactor = 0.3f;
    static constexpr float kWireTolerance = 0.0f;

    explicit cWiring(cStructure& owner) : m_Owner(owner) {}
    // The wires end, and the shared material is released.
    ~cWiring() override;
    cWiring(const cWiring&) = delete;
    cWiring& operator=(const cWiring&) = delete;

    virtual int GetWireCount() const { return m_Wires.GetCount(); }
    virtual cWire* GetWire(int index) const { return m_Wires.GetAt(index); }
    // The wire becomes this wiring's.
    virtual void AddWire(cWire* wire, int index);
    // The last wire takes the removed one's place.
    virtual void RemoveWire(int index) { m_Wires.RemoveAtUnordered(index); }
    void SwapWires(int first, int second) { m_Wires.SwapAt(first, second); }

    // Every wire in order, unless a running level hides the structure or
    // its ground is unexplored; the strip settings are put back afterwards.
    void Draw();

    // The shared wire material, made on first use; null when none exists now.
    static const cMaterial* GetSharedMaterial();

    static void DeclareClass(cClass1& c);

private:
    cStructure& m_Owner;
    tOwnedObjectArray<cWire> m_Wires;
};

class cStructure : public cVulnerableEntity
{
    DECLARE_CLASS(cStructure, cVulnerableEntity);

public:
    cStructure();
    ~cStructure() override;
    cStructure(const cStructure&) = delete;
    cStructure& operator=(const cStructure&) = delete;

    // The controlled entity's drawing, then the wiring.
    void Draw() override;

    virtual cWiring* GetWiring() const { return m_Wiring; }
    // Another wiring ends the one held.
    virtual void SetWiring(cWiring* wiring);

    // Whether a running level keeps the structure's wires undrawn: hidden,
    // or on ground never explored.
    bool HidesWires() const;

    static void DeclareClass(cClass1& c);

private:
    cWiring* m_Wiring; // owned
};

class cBuilding : public cStructure
{
    DECLARE_CLASS(cBuilding, cStructure);
};
