// cSelector: the world's selection and everything laid flat on the ground
// to show the player's attention: the discs under the selected entities, a
// focus disc under the entity under the cursor, a health disc under every
// unit, short-lived markers at points (the ping after an order, footprints,
// trap markers) and the flash of a hit. It also keeps eleven stored groups
// of entities (group 10 is the scripts').
//
// One selector exists per world and follows the world's entity collection:
// an entity leaving the world leaves the selection, the focus, its health
// discs and every group. It is local to each peer: nothing of it enters the
// synchronised state, and it draws no random number.
//
// Everything it needs of the entities, the world and the device goes
// through its host (SelectorHost.h).
#pragma once

#include "Common/Reflection/Event.h"
#include "Common/Reflection/Root.h"
#include "Common/Scene/Material.h"
#include "Common/System/Array.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Screens/SelectorHost.h"

#include <memory>
#include <vector>

class cSelector : public cRoot, public cWorldSelector
{
public:
    static constexpr const char* kMaterialFile = "shaders\\materials\\selection.mat";
    // Discs farther from the camera are not drawn, nor quads larger than this.
    static constexpr float kDrawDistance = 100.0f;
    static constexpr float kMaxQuadSize = 60.0f;
    // Units and squads larger than this get corners or nothing instead of discs.
    static constexpr float kLargeRadius = 3.0f;
    // Fade runs from 0 to 30; markers go at 25.
    static constexpr float kFullFade = 30.0f;
    static constexpr float kMarkerEndFade = 25.0f;
    static constexpr float kFlashStartFade = 15.0f;
    // The visual timer slot of the fade steps (40 a second).
    static constexpr int kFadeSlot = 19;

    enum eKind : int
    {
        eMarker = 0,
        eSelectionDisc = 1,
        eHealthDisc = 2,
        eDamageFlash = 3,
        eFocusDisc = 4,
    };

    // One disc or marker; its fade rises by itself on the visual timer.
    class cSelection : public cRoot
    {
    public:
        cSelection(int kind, cNamedObject* entity, const char* image, cTexture* texture, float fade);
        ~cSelection() override;
        cSelection(const cSelection&) = delete;
        cSelection& operator=(const cSelection&) = delete;

        uint32_t StepFade(int slot);

        virtual void SetFade(float fade) { m_Fade = fade; }
        virtual float* GetFade() { return &m_Fade; }
        virtual void SetAngle(float angle) { m_Angle = angle; }
        virtual float* GetAngle() { return &m_Angle; }
        virtual void SetOffset(float x, float y) { m_Offset = {x, y}; }
        virtual tVec2* GetOffset() { return &m_Offset; }
        virtual void SetKind(int kind) { m_Kind = kind; }
        virtual int* GetKind() { return &m_Kind; }

        cNamedObject* entity; // not owned; null for a point marker
        tVec3<float> position;
        const char* image;
        cTexture* texture; // the selector's
        float scale = 2.0f;

    private:
        float m_Fade;
        float m_Angle = 0.0f;
        tVec2 m_Offset = {0.0f, 0.0f};
        int m_Kind;
    };

    // Loads the images and the material; follows the entity collection
    // whose event holder is given (null: none) until it is deleted.
    cSelector(std::unique_ptr<iSelectorHost> host, cEventHolder* entityEvents);
    ~cSelector() override;
    cSelector(const cSelector&) = delete;
    cSelector& operator=(const cSelector&) = delete;

    // ---------------------------------------------------------- cWorldSelector
    const tArray<cNamedObject*>& GetSelected() const override { return m_SelectedEntities; }
    int GetSelectionCount() const override { return m_Selection.count; }
    cNamedObject* GetSelected(int index) const override;
    bool IsSelected(const cNamedObject* entity) const override { return FindSelected(entity) >= 0; }
    // A squad only while it lives, is not hidden and is under player
    // control, with its acknowledgement; anything else at once.
    void Select(cNamedObject* entity) override;
    void Deselect(cNamedObject* entity) override;
    void ClearSelection() override;
    void ToggleSelection(cNamedObject* entity) override;
    void SelectOnly(cNamedObject* entity) override;
    void StoreGroup(int group) override;
    // Clears the selection, then selects each entity of the group by the
    // rules of Select; those refused stay in the group.
    void RecallGroup(int group) override;
    const tArray<cNamedObject*>& GetGroup(int group) const override;
    cEventHolder& GetEvents() override { return m_Events; }
    // An image name not among the selector's raises cItemNotFoundException
    // (in the editor form it is told once and adds nothing).
    void AddMarker(float x, float y, float z, bool animated, const CString& image, float angle) override;
    void AddDamageFlash(float x, float y, float z) override;
    // Nothing for a vehicle or a large unit.
    void AddHealthDisc(cNamedObject* unit) override;
    void RemoveHealthDisc(cNamedObject* unit) override;
    void SetFocus(cNamedObject* entity) override;
    cNamedObject* GetFocus() const override { return m_Focus ? m_Focus->entity : nullptr; }
    void Render() override;
    void SetVisible(bool visible) override { m_Visible = visible; }
    bool IsVisible() const override { return m_Visible; }

    // The texture of an image name; null for an unknown name or a missing file.
    cTexture* FindImage(const char* name) const;
    int GetMarkerCount() const { return m_Markers.count; }
    int GetHealthDiscCount() const { return m_HealthDiscs.count; }
    const cSelection* GetMarker(int index) const { return m_Markers[index]; }
    const cSelection* GetSelectionDisc(int index) const { return m_Selection[index]; }
    const cSelection* GetFocusDisc() const { return m_Focus.get(); }

private:
    // Gives an image's reference back through the host that gave it.
    struct cImageRelease
    {
        iSelectorHost* host;
        void operator()(cTexture* texture) const { host->ReleaseImage(*texture); }
    };
    struct cImage
    {
        const char* name;
        std::unique_ptr<cTexture, cImageRelease> texture; // null when there is none
    };

    void LoadImages();
    void OnEntityEvent(cObject* argument);
    void OnEntityRemoved(cNamedObject* entity);
    void FireChanged() { m_Events.Fire(0, -1); }
    int FindSelected(const cNamedObject* entity) const;
    const char* FindImageName(const CString& name) const;
    cSelection* MakeSelection(int kind, cNamedObject* entity, const char* image, float fade);
    bool CanSelectSquad(const cNamedObject& squad) const;

    void DrawDisc(cSelection& disc);
    void DrawSelection(cNamedObject* entity, cSelection& disc);
    void DrawVehicleCorners(cNamedObject& entity, cSelection& disc);
    void DrawImage(float x, float y, float size, float angle, const char* image, float alpha, cMaterial* material);
    // The per-entity phase plus the frame count's turn.
    float Rotation(const cNamedObject& entity) const;
    const char* UnitImage(const cNamedObject& unit, int kind) const;

    std::unique_ptr<iSelectorHost> m_Host;
    cEventHolder* m_EntityEvents; // not owned
    cEventHolder m_Events;
    tArray<cSelection*> m_Selection; // owned, in selection order
    tArray<cNamedObject*> m_SelectedEntities;
    std::unique_ptr<cSelection> m_Focus;
    bool m_Visible = true;
    tArray<cSelection*> m_Markers;     // owned
    tArray<cSelection*> m_HealthDiscs; // owned
    // After the host, which outlives them: a selector whose making fails
    // part way gives back the images loaded so far.
    std::vector<cImage> m_Images;
    cMaterial m_Material;
    tArray<cNamedObject*> m_Groups[kGroupCount];
    uint32_t m_FrameCounter = 0;
};
