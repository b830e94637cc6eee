/*
 * Gives images and texts their visibility test, their change marks and the preferred sizes that
 * layouts ask for. Setters that can alter a preferred size mark the layout dirty, and the later
 * rebuild calls back into preferredWidth and preferredHeight. A text is measured by LayoutText
 * when it has a font of its own or a default one, and is otherwise estimated from its character
 * count.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cctype>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextMarkup.h"

namespace Engine {
namespace {

// Length in code points of UTF-8 text.
int CodePoints(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
    // counts once.
    int count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Byte offset of the first `count` code points.
size_t PrefixBytes(std::string_view text, int count) {
    size_t i = 0;
    int seen = 0;
    while (i < text.size()) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Tested only at the start of a character, so the last one kept retains its
            // continuation bytes: two characters of "aéb" end at offset 3.
            if (seen == count) break;
            ++seen;
        }
        ++i;
    }
    return i;
}

}  // namespace

// ---- Graphic ----

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(GetGameObject()); }

// The remembered pointer is used only while it still belongs to this object; otherwise the
// component is looked up again and the answer stored, null included.
RectTransform* Graphic::ExistingRectTransform() const {
    RectTransform* rect = m_RectTransform.Get();
    if (rect && rect->GetGameObject() == GetGameObject()) return rect;
    rect = GetGameObject() ? GetGameObject()->GetComponent<RectTransform>() : nullptr;
    m_RectTransform = rect;
    return rect;
}

Canvas* Graphic::canvas() const { return GetGameObject() ? GetGameObject()->GetComponentInParent<Canvas>() : nullptr; }

float Graphic::EffectiveAlpha() const { return m_Color.a * CanvasGroup::EffectiveAlpha(GetGameObject()); }

// Walks from the object up to the root. One disabled canvas on the way hides the element, and so
// does having no canvas at all.
bool Graphic::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    bool underCanvas = false;
    const RectTransform* own = GetGameObject()->GetComponent<RectTransform>();
    for (Transform* t = GetTransform(); t; t = t->GetParent()) {
        GameObject* object = t->GetGameObject();
        if (auto* c = object->GetComponent<Canvas>()) {
            if (!c->IsEnabled()) return false;
            underCanvas = true;
        }
        // A mask clips its children and not its own object, so the object itself is left out. An
        // element without a rectangle cannot be compared and passes.
        if (object != GetGameObject() && own &&
            (object->GetComponent<RectMask2D>() || object->GetComponent<Mask>())) {
            const auto* maskRect = object->GetComponent<RectTransform>();
            // Touching the mask's area in part is enough to count as drawn.
            if (maskRect && !maskRect->GetWorldRect().Normalized().Overlaps(own->GetWorldRect().Normalized())) return false;
        }
    }
    return underCanvas;
}

void Graphic::SetLayoutDirty() {
    // Looks the component up instead of calling rectTransform(), so marking does not depend on the
    // object having one; a null is ignored by the rebuilder.
    if (GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(GetGameObject()->GetComponent<RectTransform>());
}

void Graphic::OnEnable() {
    CanvasUpdate::Register(this);
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    CanvasUpdate::Unregister(this);
    SetLayoutDirty();
}

// ---- Image ----

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == m_Sprite) return;
    m_Sprite = std::move(sprite);
    SetLayoutDirty();
}

void Image::SetFillAmount(float amount) { m_FillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    if (!m_Sprite) return;
    RectTransform* rect = rectTransform();
    // With both anchors on one point no stretch of the parent is added, so the size delta set next
    // is the size itself.
    rect->SetAnchorMax(rect->GetAnchorMin());
    rect->SetSizeDelta(m_Sprite->nativeSize());
}

float Image::preferredWidth() const { return m_Sprite ? m_Sprite->nativeSize().x : 0.0f; }
float Image::preferredHeight() const { return m_Sprite ? m_Sprite->nativeSize().y : 0.0f; }

// ---- TextGraphic ----

void TextGraphic::SetText(std::string text) {
    if (text == m_Text) return;
    m_Text = std::move(text);
    SetLayoutDirty();
}

void TextGraphic::SetFontSize(float size) {
    if (size == m_FontSize) return;
    m_FontSize = size;
    SetLayoutDirty();
}

std::string TextGraphic::GetParsedText() const {
    if (!m_RichText) return m_Text;
    return RichTextMarkup::StripTags(m_Text);
}

int TextGraphic::GetCharacterCount() const { return CodePoints(GetParsedText()); }

std::string TextGraphic::GetVisibleText() const {
    std::string parsed = GetParsedText();
    // A negative limit shows the whole text, while zero shows none of it.
    if (m_MaxVisibleCharacters < 0) return parsed;
    parsed.resize(PrefixBytes(parsed, m_MaxVisibleCharacters));
    return parsed;
}

// The pointer is borrowed: it is good only while the text or the default slot holds that font.
const Font* TextGraphic::EffectiveFont() const { return m_Font ? m_Font.get() : Font::Default().get(); }

TextLayoutInput TextGraphic::LayoutInput(const Rect& rect) const {
    TextLayoutInput input;
    input.text = m_Text;
    input.rich = m_RichText;
    input.size = m_FontSize;
    input.color = m_Color;
    input.alignment = m_Alignment;
    input.maxVisible = m_MaxVisibleCharacters;
    input.rect = rect;
    input.wrap = m_HorizontalOverflow == HorizontalWrapMode::Wrap;
    input.truncate = m_VerticalOverflow == VerticalWrapMode::Truncate;
    input.bestFit = m_ResizeTextForBestFit;
    input.minSize = m_ResizeTextMinSize;
    return input;
}

namespace {

// The text's own extent: one line per line feed; a wrapping text's height at its rectangle's width.
const TextLayoutResult& Measure(const TextGraphic& text, const Font& font, bool atWidth) {
    // Reused between calls to save allocations. The next measurement on the same thread overwrites
    // it, so callers take the number they need at once.
    static thread_local TextLayoutResult result;
    // The visible limit and best fit are not passed on, so revealing a text letter by letter
    // leaves its preferred size alone.
    TextLayoutInput input;
    input.text = text.m_Text;
    input.rich = text.m_RichText;
    input.size = text.m_FontSize;
    const RectTransform* rect = atWidth ? text.ExistingRectTransform() : nullptr;
    if (rect && text.m_HorizontalOverflow == HorizontalWrapMode::Wrap) {
        // The height depends on the current width, so the horizontal layout pass has to be
        // finished first.
        input.rect.width = rect->GetRect().width;
        input.wrap = true;
    }
    LayoutText(font, input, result);
    return result;
}

}  // namespace

float TextGraphic::preferredWidth() const {
    if (const Font* font = EffectiveFont()) return Measure(*this, *font, false).width;
    const std::string parsed = GetParsedText();
    int longest = 0;
    size_t start = 0;
    // The `<=` lets an empty last line be looked at; the step past the end then stops the loop.
    // "ab\ncde" at size 14 gives 3 * 14 * 0.5 = 21.
    while (start <= parsed.size()) {
        const size_t end = std::min(parsed.find('\n', start), parsed.size());
        longest = std::max(longest, CodePoints(std::string_view(parsed).substr(start, end - start)));
        start = end + 1;
    }
    return static_cast<float>(longest) * m_FontSize * 0.5f;
}

float TextGraphic::preferredHeight() const {
    if (m_Text.empty()) return 0.0f;
    if (const Font* font = EffectiveFont()) return Measure(*this, *font, true).height;
    const std::string parsed = GetParsedText();
    // A trailing line feed opens another line: "a\n" at size 14 is 2 * 14 * 1.2 = 33.6 high.
    const auto lines = 1 + std::count(parsed.begin(), parsed.end(), '\n');
    return static_cast<float>(lines) * m_FontSize * 1.2f;
}

}  // namespace Engine
