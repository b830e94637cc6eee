#pragma once
// Drawable UI elements: the Graphic base (colour, material, ray-cast target), images, texts, and
// masks that clip what their children show and receive.
//
// Headless nothing is drawn, but every value is kept and behaves: sizes feed layouts, colours and
// alpha combine with canvas groups, and ray-cast targets receive pointer events.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

class Canvas;
class Font;
class Sprite;
class RectTransform;

class Graphic : public Component {
public:
    Color m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<Material> m_Material;  // null: the default UI material
    bool m_RaycastTarget = true;

    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    // The assigned material, null for the default one.
    const std::shared_ptr<Material>& GetMaterial() const { return m_Material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_Material = std::move(material); }
    bool GetRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool value) { m_RaycastTarget = value; }

    RectTransform* rectTransform() const;
    // The object's RectTransform without adding one (null when it has none); remembered between calls.
    RectTransform* ExistingRectTransform() const;
    // The nearest canvas above (or on) the object; null outside a canvas.
    Canvas* canvas() const;
    // Colour alpha times the canvas groups' alpha: how visible the element is.
    float EffectiveAlpha() const;
    // Enabled, active, under an enabled canvas chain, inside every mask above it: it would be drawn.
    bool IsDrawn() const;

    // Marks layouts that depend on this element's preferred size.
    void SetLayoutDirty();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable Ref<RectTransform> m_RectTransform;
};

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    std::shared_ptr<Sprite> m_Sprite;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    bool m_PreserveAspect = false;

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    float GetFillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount);  // clamped to 0..1
    Type GetType() const { return m_Type; }
    void SetType(Type type) { m_Type = type; }
    // Sizes the rectangle to the sprite's pixel size (anchors collapse onto the minimum anchor).
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
};
DV_ENUM(Image::Type, Simple, Sliced, Tiled, Filled)
DV_ENUM(Image::FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)
DV_RECORD(Image, m_Color, m_Material, m_RaycastTarget, m_Sprite, m_Type, m_FillMethod, m_FillAmount, m_FillClockwise,
          m_FillOrigin, m_PreserveAspect)

// What a text does with lines wider than its rectangle, and with lines below it.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
DV_ENUM(HorizontalWrapMode, Wrap, Overflow)
DV_ENUM(VerticalWrapMode, Truncate, Overflow)

// A line-based text. Rich text tags (<b>, <color=#f00>, ...; RichTextMarkup.h) are kept in the string and left out of
// the parsed text when rich text is on. Metrics come from the text's font (m_Font, else the default
// font; see Font.h), the same headless and in a window; with no font at all each character is half
// the font size wide and each line 1.2 font sizes high.
class TextGraphic : public Graphic, public ILayoutElement {
public:
    std::string m_Text;
    std::shared_ptr<Font> m_Font;  // null: the default font
    float m_FontSize = 14.0f;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_RichText = true;
    int m_MaxVisibleCharacters = -1;  // -1 shows every character
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Overflow;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Overflow;
    bool m_ResizeTextForBestFit = false;  // shrinks, down to the minimum size, until it fits its rectangle
    float m_ResizeTextMinSize = 10.0f;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    float GetFontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool rich) { m_RichText = rich; SetLayoutDirty(); }
    int GetMaxVisibleCharacters() const { return m_MaxVisibleCharacters; }
    void SetMaxVisibleCharacters(int count) { m_MaxVisibleCharacters = count; }

    // The text as shown: tags removed when rich text is on.
    std::string GetParsedText() const;
    // Characters of the parsed text (UTF-8 code points).
    int GetCharacterCount() const;
    // The part currently visible (the first max-visible characters of the parsed text).
    std::string GetVisibleText() const;
    const std::shared_ptr<Font>& GetFont() const { return m_Font; }
    void SetFont(std::shared_ptr<Font> font) { m_Font = std::move(font); SetLayoutDirty(); }
    // The font it measures and draws with (null when neither it nor the default has one).
    const Font* EffectiveFont() const;
    // Its text, sizes and overflow settings as a layout in `rect` (the colour is the graphic's).
    TextLayoutInput LayoutInput(const Rect& rect) const;

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
};

// Plain UI text.
class Text : public TextGraphic {
public:
    Text() { m_RichText = false; }
};
DV_RECORD(Text, m_Color, m_Material, m_RaycastTarget, m_Text, m_FontSize, m_Alignment, m_RichText,
          m_MaxVisibleCharacters, m_HorizontalOverflow, m_VerticalOverflow, m_ResizeTextForBestFit, m_ResizeTextMinSize)

// Rich UI text (tags on by default, a larger default size).
class RichText : public TextGraphic {
public:
    RichText() { m_FontSize = 36.0f; }
};
DV_RECORD(RichText, m_Color, m_Material, m_RaycastTarget, m_Text, m_FontSize, m_Alignment, m_RichText,
          m_MaxVisibleCharacters, m_HorizontalOverflow, m_VerticalOverflow, m_ResizeTextForBestFit, m_ResizeTextMinSize)

// Clips its children to its rectangle: outside it they are not drawn and receive no pointer events.
class RectMask2D : public Component {};
DV_RECORD(RectMask2D)

// Clips like RectMask2D, by the shape of the graphic on the same object; that graphic is drawn only
// with showMaskGraphic.
class Mask : public Component {
public:
    bool m_ShowMaskGraphic = true;
};
DV_RECORD(Mask, m_ShowMaskGraphic)

}  // namespace Engine
