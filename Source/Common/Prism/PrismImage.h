// cPrismImage: the control kind "Image", one of several named pictures at
// a fixed position ("Pos"). The section lists the files ("Filename" file
// [, name], the name "Default" when left out); they are loaded on the first
// activation and kept until the control goes. Game screens switch the
// picture by name. The picture's alpha follows the screen's opacity.
#pragma once

#include "Common/Prism/PrismControl.h"
#include "Common/System/ArrayMap.h"

class cPrismImage : public cPrismControl
{
public:
    static constexpr const char* kDefaultName = "Default";

    cPrismImage(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismImage() override;

    // Loads the files on the first call; fires no event and plays nothing.
    void OnActivate() override;
    void Render() override;

    virtual void SetColor(Argb color) { m_Color = color; }
    virtual Argb* GetColor() { return &m_Color; }

    // Throws cItemNotFoundException for a name the section does not list
    // and keeps the picture shown.
    void SetImage(const CString& name);
    bool HasImage(const CString& name) const { return m_Images.Contains(name); }
    // Shows a picture the caller holds (null: none) until another is set;
    // the caller keeps it alive while it is shown.
    void ShowImage(cImage3d* image)
    {
        m_Current = image;
        m_CurrentName = "";
    }
    void SetPosition(float x, float y);
    // Shows a picture the section does not list, whose reference its caller
    // holds (null: no picture), until the next SetImage.
    void SetPicture(cImage3d* image);

    cImage3d* GetCurrentImageObject() const { return m_Current; }
    const CString& GetCurrentName() const { return m_CurrentName; }
    bool IsLoaded() const { return m_Loaded; }
    float GetX() const { return m_X; }
    float GetY() const { return m_Y; }

private:
    struct cFile
    {
        CString name, file;
    };

    void ReadFiles(const cIASection& section);
    bool ReadPosition(const cIASection& section);

    float m_X = 0, m_Y = 0;
    bool m_HasPosition = false;
    tArrayMap<cImage3d*, CString, 251> m_Images; // one reference each once loaded
    tArray<cFile> m_Files;
    cImage3d* m_Current = nullptr;
    Argb m_Color = 0xFFFFFFFF;
    CString m_CurrentName;
    bool m_Loaded = false;
};
