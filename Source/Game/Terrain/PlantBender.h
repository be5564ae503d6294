// cPlantBender: the world's "PlantBender" part, which makes the plants in
// view sway in the wind.
//
// The bender keeps a wind table: whole raised-cosine gusts laid end to end
// along the wind direction, in Iterations passes, each pass with shorter
// gusts (the frequency grows by 1.7) and a third of the previous strength.
// Every frame (visual timer server, slot 0) the plants whose models lie in
// the camera's ground rectangle step a damped spring (stiffness 0.1 / height)
// whose velocity is fed by the table entry of the moment; a gust reaches a
// plant 40 ms later for every unit further along x.
//
// The bender keeps every bend target (a model of a plant, Vegetable.h) that
// the world files by its model in arrays of its own: the target's spring
// and a copy of everything a frame reads of it (its model's box across the
// ground, its rest, its place along x, its bend record, its plant's kind,
// height, bend factor and visibility), so a frame's pass walks those arrays
// alone, never the scene's grid, a plant, model or node. The world's root
// collection tells it when a plant's models are filed or unfiled; the plant
// tells it when anything copied of it changes, and the copy is read again
// before the next frame's pass. A target is in view when its model lies in
// the scene's sector grid and its box overlaps the camera's ground
// rectangle, the test the grid itself applies. Targets are independent of
// each other, so the order of the array is never seen. Each piece of grass
// is a target with a spring of its own, stepped once a frame at its own
// place along x: one spring for every piece of a field would be stepped
// once for each piece in view, and sway the faster the more pieces show.
//
// The gust amplitudes are drawn from random stream 0 and the bend state is
// never read by the simulation: what the wind does is local to each peer.
//
// Parameters that would make the table build loop for ever or the table
// index leave the table are refused by their setters with one warning and
// the old value kept: a WindFrequency or TableLength that is not positive
// (or not finite), a TableLength above kMaxTableLength, Iterations outside
// 0 to kMaxIterations.
//
// Only the world makes a bender: asking the class registry for one by name
// throws "cPlantBender cannot be created indirectly.".
#pragma once

#include "Common/Scene/Roots/SceneRegistry.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Vegetable.h"

#include <cstdint>
#include <functional>
#include <vector>

class cCamera;

class cPlantBender : public cWorldPlantBender, public iPlantBendKeeper, public iModelKeyListener
{
    DECLARE_CLASS(cPlantBender, cWorldPlantBender);

public:
    static constexpr float kDefaultStrength = 100.0f;
    static constexpr float kDefaultSpeed = 1.0f;
    static constexpr float kDefaultWindFrequency = 12.0f;
    static constexpr float kDefaultMinimumAmplitude = 0.33f;
    static constexpr float kDefaultDamping = 0.92f;
    static constexpr int kDefaultIterations = 3;
    static constexpr int kDefaultTableLength = 2000;
    static constexpr int kMaxIterations = 16;
    static constexpr int kMaxTableLength = 65536;

    // The ground rectangle whose plants are bent this frame.
    struct tBendArea
    {
        float minX, minY, maxX, maxY;
    };

    using tBendSpring = tPlantBendSpring;

    // What the bender reads of the running world each frame; a missing
    // part bends nothing.
    struct cSources
    {
        // Plants move now: a level running, neither paused nor under its covers.
        std::function<bool()> isSwaying;
        // The world's scene: its camera and sector grid.
        std::function<cWorldScene*()> scene;
        // The world's ground rectangle.
        std::function<tBendArea()> worldArea;
        // The entity that owns a model of the scene, or null.
        std::function<cNamedObject*(const void* model)> findOwner;
        // Starts (true) or stops (false) the listener hearing the world's
        // model keys; starting tells it every entity filed already.
        std::function<void(iModelKeyListener& listener, bool hear)> hearModelKeys;
    };

    // The defaults and their table; Update joins the visual timer server.
    explicit cPlantBender(cSources sources);
    // Leaves the visual timer server; the plants kept take their springs back.
    ~cPlantBender() override;
    cPlantBender(const cPlantBender&) = delete;
    cPlantBender& operator=(const cPlantBender&) = delete;

    virtual float GetStrength() const { return m_Strength; }
    virtual void SetStrength(float value) { m_Strength = value; }
    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float value) { m_Speed = value; }
    virtual float GetWindFrequency() const { return m_WindFrequency; }
    virtual void SetWindFrequency(float value);
    virtual float GetMinimumAmplitude() const { return m_MinimumAmplitude; }
    virtual void SetMinimumAmplitude(float value);
    virtual float GetDefaultDamping() const { return m_DefaultDamping; }
    virtual void SetDefaultDamping(float value);
    virtual int GetIterations() const { return m_Iterations; }
    virtual void SetIterations(int value);
    virtual int GetTableLength() const { return m_TableLength; }
    virtual void SetTableLength(int value);
    virtual tVec3<float> GetWindDirection() const { return m_WindDirection; }
    // Kept at unit length; the zero vector stays zero (a still table).
    virtual void SetWindDirection(const tVec3<float>& direction);

    // Rebuilds the wind table with `count` entries, the gusts counted from
    // entry `start`; gusts of a pass longer than the table add nothing.
    void BuildTable(int start, int count);
    const tArray<tVec3<float>>& GetTable() const { return m_Table; }

    // The table entry a plant at x reads at the 10-ms tick counter's time
    // `tickMs`: one entry per 20 ms (times Speed), two entries later per
    // unit of x. Any tick, x or Speed gives an entry of the table; a Speed
    // or x that is not a number gives entry 0.
    int TableIndex(int32_t tickMs, float x) const;

    // One frame of a plant's spring, `damping` being its kind's
    // BendingDamping: the offset moves by the velocity, is pulled back
    // with stiffness 0.1 / height, the velocity is damped and fed by the
    // table entry `index`. A step that would leave a value that is not a
    // finite number leaves the spring as it was and answers false.
    bool StepSpring(tBendSpring& spring, float height, float damping, int index) const;

    // The bounding rectangle of the points where the camera's four frustum
    // corner rays meet the ground plane z = 0, within the world's
    // rectangle `world`; the whole world when a ray misses the ground.
    static tBendArea ComputeBendArea(cCamera& camera, const tBendArea& world);

    // The per-frame callback: while plants sway, bends the plants the world
    // files whose models the sector grid finds in the camera's ground
    // rectangle (BendInArea). Stays registered (answers 0).
    uint32_t Update(int slot);
    // One frame of the plant's bend at the 10-ms tick counter's `tickMs`:
    // its spring steps, and its bend record takes the plant's base moved
    // by the offset times bend factor, Strength and its kind's
    // BendingStrength. Plants that are hidden, bend off (strength or
    // height 0), without a bend record or whose step fails stay as they are.
    // The plant is kept from then on (bent by BendInArea only once filed).
    void BendPlant(cVegetable& plant, int32_t tickMs);

    // How many bend targets the bender keeps.
    int GetKeptCount() const { return int(m_Plants.size()); }

    tPlantBendSpring& KeptSpring(int slot) override { return m_Springs[size_t(slot)]; }
    void PlantChanged(int slot) override
    {
        m_Plants[size_t(slot)].stale = true;
        m_AnyStale = true;
    }
    void Release(int slot) override;

    // Each bend target of the entity, when it is a plant, is kept and filed
    // when the world finds the plant by the target's model; a target no
    // longer found so is released.
    void ModelKeysChanged(cNamedObject& entity) override;
    // Every filed plant is released.
    void ModelKeysCleared() override;

    static void DeclareClass(cClass1& c);

private:
    // What a frame's pass reads of a kept plant, copied from the plant
    // (Refresh) before a pass whenever `stale`. The pass only reads it: the
    // springs it writes lie in an array of their own, so that the lines of
    // this one are never written back to memory.
    struct tKeptPlant
    {
        // The model's box across the ground and the cells of the frame's
        // sector grid it covers; no cells unless the plant bends, is filed
        // by the world and lies in the frame's grid (tKeptTie), so a
        // frame bends only plants whose cells meet the area's.
        float minX, minY, maxX, maxY;
        cSectorRange cells;
        // The wind's lag at the model's x (the table's first entry for an
        // x that is no number).
        int64_t lag;
        bool lagged;
        bool stale;
        // The spring's stiffness, 0.1 / height, and the plant's bend factor.
        float pull, factor;
        // The base the bend moves (the first child node's place).
        tVec3<float> base;
        // The bend record's matrix; null: the plant has none.
        Matrix4* transform;
        const cVegetableProps* kind;
    };
    // What only joins, leaves and Refresh read of a kept target.
    struct tKeptTie
    {
        cBendTarget* target;
        // Shown, with a bend record and some height.
        bool bends;
        // The world files the plant by its model.
        bool filed;
    };

    // The whole table again, from the current parameters.
    void Rebuild() { BuildTable(0, m_TableLength); }
    // One frame of the bend of every filed plant whose model lies in the
    // scene's sector grid and overlaps the area, in one pass over the kept
    // array (as BendPlant).
    void BendInArea(const tBendArea& area, int32_t tickMs);
    // The target's slot, kept from now on (taken from another keeper).
    int Keep(cBendTarget& target);
    // The copy of the plant in `slot` brought up to date.
    void Refresh(size_t slot);
    // Every stale copy brought up to date.
    void RefreshStale();
    // The last slot's plant moved into `slot`, the last slot dropped.
    void DropSlot(size_t slot);
    // TableIndex and StepSpring, for the frame's pass to inline.
    int IndexAt(int32_t tickMs, float x) const;
    bool Step(tBendSpring& spring, float height, float damping, int index) const;
    // The spring's next frame, unchecked.
    tBendSpring Stepped(const tBendSpring& spring, float height, float damping, int index) const;
    // What a frame's bend reads of a plant's kind.
    struct tKindBending
    {
        float strength, damping;
    };
    static tKindBending KindBending(const cVegetableProps* kind);
    // What a frame's bends read of the bender at the tick counter's
    // `tickMs`, copied once: the stores into bend records are floats the
    // compiler could not tell from the bender's own, and read them again
    // for every plant.
    struct tFrameWind
    {
        const tVec3<float>* table;
        int tableCount;
        int64_t length;
        // 2^64 / length rounded up (0 for a length of 1): the remainder's multiplier.
        uint64_t inverse;
        double speed;
        // Speed is a number and the table length positive: the index follows the tick.
        bool indexed;
        int64_t tickMs;
        float strength, damping;
    };
    tFrameWind WindAt(int32_t tickMs) const;
    static int WindIndex(const tFrameWind& wind, int64_t lag);
    // One frame of a kept plant's bend (as BendPlant) that bends, its
    // spring and its kind's bending given.
    static void Bend(const tKeptPlant& kept, tPlantBendSpring& spring, const tKindBending& bending,
                     const tFrameWind& wind);

    // The kept plant's model lies in one of the area's `cells` of the
    // frame's grid (none: no cell visited) and its box overlaps the area.
    static bool LiesIn(const tKeptPlant& kept, const cSectorRange& cells, const tBendArea& area);

    cSources m_Sources;
    // Three arrays of one slot per kept plant.
    std::vector<tKeptPlant> m_Plants;
    std::vector<tPlantBendSpring> m_Springs;
    std::vector<tKeptTie> m_Ties;
    // Some kept plant is stale: the pass reads none until they are all refreshed.
    bool m_AnyStale = false;
    // The grid of the last frame: a new one files every model anew.
    const iSectorGrid* m_Grid = nullptr;
    tArray<tVec3<float>> m_Table;
    float m_Strength = kDefaultStrength;
    float m_Speed = kDefaultSpeed;
    float m_WindFrequency = kDefaultWindFrequency;
    float m_MinimumAmplitude = kDefaultMinimumAmplitude;
    float m_DefaultDamping = kDefaultDamping;
    int m_Iterations = kDefaultIterations;
    int m_TableLength = kDefaultTableLength;
    tVec3<float> m_WindDirection = {1, 0, 0};
};
