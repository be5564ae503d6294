/*
 * Loads a bitmap font in the variant that suits the back buffer and shares it among the handles of
 * one name. A cFont looks its name up in FontFactory and, on a miss, builds a cBaseFont, whose
 * constructor picks a variant, reads the font file, fetches the page textures and then works out
 * the scale factors. Glyph rectangles are fractions of the page, so a new back buffer size changes
 * just the scaled metrics, which cFont's size getters refresh through CheckScale before reading
 * them.
 */
#include "Common/Win32/Drawing/Font.h"

#include "Common/Scene/Material.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/File.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/Drawing/FontFile.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"

namespace
{
constexpr const char* kResolutionSection = "Resolution";
constexpr const char* kWidthItem = "Xres";
constexpr const char* kFileItem = "File";
constexpr const char* kMaterialItem = "Material";
constexpr const char* kSourceDirItem = "Sourcedir";
// Font pages are held in 16 bits a texel, four of them alpha.
constexpr D3DFORMAT kPageFormat = D3DFMT_A4R4G4B4;

// The variant of the description a back buffer of `width` takes.
struct cResolutionChoice
{
    CString material = cBaseFont::kDefaultMaterial;
    CString sourceDir;
    CString file;
    int best = 0;
};

// The fallback lets a value carry over: ChooseResolution passes what it has so far, so a section
// without the item leaves the earlier choice standing.
CString ItemText(const cIASection& section, const char* name, const CString& otherwise)
{
    const cIAItem* item = section.GetItem(name);
    return item ? item->GetString(0) : otherwise;
}

// A "Resolution" section without "Xres" or "File" offers no variant; its
// "Material" and "Sourcedir" still count, as every section's do.
cResolutionChoice ChooseResolution(const cIASection& root, int width)
{
    cResolutionChoice choice;
    for (int i = 0; i < root.GetSectionCount(); ++i)
    {
        const cIASection& section = *root.GetSectionAt(i);
        if (!InfNamesMatch(section.Name(), kResolutionSection))
            continue;
        choice.material = ItemText(section, kMaterialItem, choice.material);
        choice.sourceDir = ItemText(section, kSourceDirItem, choice.sourceDir);
        const cIAItem* xres = section.GetItem(kWidthItem);
        const cIAItem* file = section.GetItem(kFileItem);
        if (!xres || !file)
            continue;
        const int offered = TruncateToInt32(xres->GetNumber(0));
        // The widest offer that fits wins, but the section at index 0 is taken at any width, so a
        // small back buffer still gets a font. With offers of 800, 1024 and 1600 in that order, a
        // width of 1280 takes 800, then 1024, and refuses 1600; a width of 640 keeps 800.
        if ((offered <= width && offered > choice.best) || i == 0)
        {
            choice.file = file->GetString(0);
            choice.best = offered;
        }
    }
    return choice;
}

// A name in the source folder; without one, relative to the data root.
CString InFolder(const CString& folder, const CString& name)
{
    return folder.IsEmpty() ? name : folder + "\\" + name;
}

void GetBackBufferSize(int32_t& width, int32_t& height)
{
    const D3DPRESENT_PARAMETERS& p = cGfxApi::GetPresentParameters();
    width = int32_t(p.BackBufferWidth);
    height = int32_t(p.BackBufferHeight);
}
} // namespace

// ---------------------------------------------------------------- cBaseFont

cBaseFont::cBaseFont(const CString& name) : cBase(name)
{
    // Load chooses the variant by m_ScaleWidth, so the size has to be known before it runs.
    GetBackBufferSize(m_ScaleWidth, m_ScaleHeight);
    m_SeenWidth = m_ScaleWidth;
    m_SeenHeight = m_ScaleHeight;
    try
    {
        Load();
    }
    catch (...)
    {
        // The destructor does not run when the constructor throws, so pages made before the
        // failure are freed here.
        FreePages();
        throw;
    }
    Scale();
}

cBaseFont::~cBaseFont() { FreePages(); }

void cBaseFont::FreePages()
{
    for (FontPage* page : m_Pages)
    {
        if (page->material)
            page->material->DropReference();
        if (page->texture)
            cGfxApiResource::GiveBack(page->texture);
        delete page;
    }
    m_Pages.Free();
    m_Glyphs.Free();
}

void cBaseFont::Load()
{
    const cInfAnalyzer description(GetName(), true);
    const cResolutionChoice choice = ChooseResolution(*description.GetRoot(), m_ScaleWidth);
    if (choice.best == 0)
        return;
    LoadFontFile(choice.sourceDir, choice.file, choice.material);
}

void cBaseFont::LoadFontFile(const CString& sourceDir, const CString& file, const CString& material)
{
    const CString path = InFolder(sourceDir, file);
    const cMemoryFile image(path);
    cFontFileContent content;
    const eFontFileRead read =
        ReadFontFile(reinterpret_cast<const uint8_t*>(image.GetData()), size_t(image.GetSize()), content);
    if (read == eFontFileRead::eWrongMagic)
        return;
    if (read == eFontFileRead::eTruncated)
        WarningLog.Printf("Font file %s ends before the data it announces; what it holds is kept", path.GetString());

    // Pages come before glyphs because AddPage sets the texture size that the glyph rectangles are
    // divided by.
    for (const CString& page : content.pageNames)
        AddPage(InFolder(sourceDir, page), material);
    m_SizeValue = content.sizeValue;
    m_LineHeight = content.lineHeight;
    m_FirstCode = content.firstCode;
    m_GlyphCount = int32_t(content.glyphs.size());
    // A font without a page size has nothing to divide by: its glyphs stay empty.
    const float width = m_TextureWidth > 0 ? float(m_TextureWidth) : 0.0f;
    const float height = m_TextureHeight > 0 ? float(m_TextureHeight) : 0.0f;
    auto part = [](uint16_t texels, float size) { return size > 0 ? float(texels) / size : 0.0f; };
    // On a page 256 texels wide, x0 = 64 and x1 = 80 become 0.25 and 0.3125. The page index is
    // stored unchecked.
    for (const cFontGlyphRecord& g : content.glyphs)
        m_Glyphs.Add(FontGlyph{g.page, part(g.x0, width), part(g.y0, height), part(g.x1, width), part(g.y1, height)});
}

void cBaseFont::AddPage(const CString& textureName, const CString& material)
{
    auto* page = new FontPage;
    // Listed before the fetch, so that FreePages finds it if the fetch throws. A page without a
    // texture keeps its slot, and later pages keep their indices.
    m_Pages.Add(page);
    // A missing texture has been reported, and one that cannot be read
    // passed on naming it; its page draws nothing.
    page->texture = FetchTextureOrPassOn(textureName, kPageFormat, false).TakeReference();
    if (!page->texture)
        return;
    // Each page that loads overwrites the size, so the last one's serves for the glyphs of all
    // pages.
    m_TextureWidth = int32_t(page->texture->GetWidth());
    m_TextureHeight = int32_t(page->texture->GetHeight());
    tArray<cTexture*> textures;
    textures.Add(page->texture);
    page->material = new cMaterial(material, &textures, nullptr, false);
}

// With a reference of 800 x 600, a back buffer of 1600 x 1200 gives factors of 2, and a line
// height of 16 becomes 32.
void cBaseFont::Scale()
{
    GetBackBufferSize(m_ScaleWidth, m_ScaleHeight);
    m_ScaleX = float(m_ScaleWidth) / ReferenceScreen::kWidth;
    m_ScaleY = float(m_ScaleHeight) / ReferenceScreen::kHeight;
    m_ScaledLineHeight = float(m_LineHeight) * m_ScaleY;
    m_ScaledTextureWidth = float(m_TextureWidth) * m_ScaleX;
    m_ScaledTextureHeight = float(m_TextureHeight) * m_ScaleY;
}

// Returns at once while the size is unchanged. After a change the variant loaded by the
// constructor stays; only factors and scaled metrics are renewed.
void cBaseFont::CheckScale()
{
    int32_t width, height;
    GetBackBufferSize(width, height);
    if (width == m_SeenWidth && height == m_SeenHeight)
        return;
    m_SeenWidth = width;
    m_SeenHeight = height;
    Scale();
}

// Glyphs lie without gaps from the first code on: with a first code of 32, code 65 is entry 33.
// The page is tested here because its index comes straight from the file and cGlyphBatch uses the
// page's material without a null test.
const FontGlyph* cBaseFont::FindGlyph(int code) const
{
    const int index = code - m_FirstCode;
    if (index < 0 || index >= m_Glyphs.count)
        return nullptr;
    const FontGlyph& glyph = m_Glyphs[index];
    if (glyph.page < 0 || glyph.page >= m_Pages.count || !m_Pages[glyph.page]->material)
        return nullptr;
    return &glyph;
}

// ---------------------------------------------------------------- the factory

tFactory<cBaseFont, CString>& FontFactory()
{
    // Made on first use, together with the registration of its clean-up. FreeRegisteredFonts
    // empties the factory but does not delete it, so a cFont destroyed later can still search the
    // registry.
    static tFactory<cBaseFont, CString>* s_Factory = [] {
        AddExitCleanup(&FreeRegisteredFonts);
        return new tFactory<cBaseFont, CString>;
    }();
    return *s_Factory;
}

void FreeRegisteredFonts()
{
    tFactory<cBaseFont, CString>& factory = FontFactory();
    while (factory.GetRegistry().count > 0)
    {
        // A copy, because the pointer is still needed once Unregister has removed the entry.
        const auto entry = factory.GetRegistry()[0];
        factory.Unregister(entry.name);
        delete entry.object;
    }
}

// ---------------------------------------------------------------- cFont

cFont::cFont(const CString& name)
{
    if (name.IsEmpty())
        return;
    m_BaseFont = FontFactory().Find(name);
    if (!m_BaseFont)
    {
        // Registered only after Create has returned: if loading throws, no entry is left behind
        // for the name.
        m_BaseFont = FontFactory().Create(name, -1);
        FontFactory().Register(m_BaseFont, name);
    }
    // The division is done in integers: a size value of 15 gives 7.0.
    m_SpaceWidth = float(m_BaseFont->GetSizeValue() / 2);
}

cFont::~cFont()
{
    // Found by address: the exit clean-up may have freed the base already.
    for (const auto& entry : FontFactory().GetRegistry())
    {
        if (entry.object != m_BaseFont)
            continue;
        if (m_BaseFont->GetRefCount() == 0)
        {
            FontFactory().Unregister(entry.name);
            delete m_BaseFont;
        }
        // Unregistering changes the registry being walked, so the loop must end here.
        return;
    }
}

int cFont::GetFirstGlyph() const { return m_BaseFont ? m_BaseFont->GetFirstCode() : 0; }

int cFont::GetGlyphCount() const { return m_BaseFont ? m_BaseFont->GetGlyphs().count : 0; }

// Needs a base font and an index from 0 to GetGlyphCount() - 1, which is the code less
// GetFirstGlyph(). The rectangle is in fractions of the page, not in texels.
cGlyphRect cFont::GetGlyphRect(int index) const
{
    const FontGlyph& glyph = m_BaseFont->GetGlyphs()[index];
    return cGlyphRect{glyph.left, glyph.top, glyph.right, glyph.bottom};
}

float cFont::GetTextureWidth() const
{
    if (!m_BaseFont)
        return 0.0f;
    m_BaseFont->CheckScale();
    return m_Scaled ? m_BaseFont->GetScaledTextureWidth() : float(m_BaseFont->GetTextureWidth());
}

float cFont::GetTextureHeight() const
{
    if (!m_BaseFont)
        return 0.0f;
    m_BaseFont->CheckScale();
    return m_Scaled ? m_BaseFont->GetScaledTextureHeight() : float(m_BaseFont->GetTextureHeight());
}

float cFont::GetHeight() const
{
    if (!m_BaseFont)
        return 0.0f;
    m_BaseFont->CheckScale();
    return m_Scaled ? m_BaseFont->GetScaledLineHeight() : float(m_BaseFont->GetLineHeight());
}

cTextFont* MakeTextFont(const CString& descriptionFile)
{
    try
    {
        return new cFont(descriptionFile);
    }
    catch (const cException& error)
    {
        // Without its font every text of the font is left undrawn: the
        // editor tells it once and goes on without the font.
        cDataErrors::PassOn(error);
        return nullptr;
    }
}
