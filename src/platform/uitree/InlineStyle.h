/*
 * Stores the properties set directly on one element as a sorted list of property and value pairs,
 * and offers typed setters over a generic Set. The setters fix which kind of value each property
 * holds (length, number, color, keyword and so on), and the typed getters expect that same kind
 * back. Every actual change is reported to the owning element, so callers need no separate step to
 * make it take effect there.
 */
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/uitree/Length.h"
#include "platform/uitree/StyleColor.h"
#include "platform/uitree/StyleEnums.h"
#include "platform/uitree/StyleProperty.h"
#include "platform/uitree/StyleTransform.h"
#include "platform/uitree/StyleValue.h"

namespace platform {

class Element;

// What code (or a document's style attribute) sets on one element. It wins over every style
// sheet; clearing a property lets the sheets' value apply again.
class InlineStyle {
 public:
  using Entry = std::pair<StyleProperty, StyleValue>;

  // A null owner is allowed; changes are then stored without notifying anyone.
  explicit InlineStyle(Element* owner) : owner(owner) {}
  // Copying is ruled out because a copy would carry the owner pointer along and report its changes
  // to the wrong element.
  InlineStyle(const InlineStyle&) = delete;
  InlineStyle& operator=(const InlineStyle&) = delete;

  // Generic entry point: the value's type isn't checked against the property, so a caller must
  // pass the type that the matching typed setter below would.
  void Set(StyleProperty property, StyleValue value);
  // Clearing a property that isn't set does nothing and sends no notice.
  void Clear(StyleProperty property);
  void ClearAll();
  bool Has(StyleProperty property) const { return Get(property) != nullptr; }
  // Null when the property is not set. The pointer goes into the entry list, so it must not be
  // kept across a later Set, Clear or ClearAll, which can move or remove entries.
  const StyleValue* Get(StyleProperty property) const;
  // What is set, in property order.
  const std::vector<Entry>& Entries() const { return entries; }
  // Tells whether anything is set inline; a property set to its default value still counts, since
  // Set stores it like any other.
  bool Empty() const { return entries.empty(); }

  // Enum values are wrapped as keywords, so a generic reader of this property has to look for a
  // keyword, not for the enum type.
  void SetPosition(PositionType v) { Set(StyleProperty::Position, KeywordValue(v)); }
  void SetLeft(Length v) { Set(StyleProperty::Left, v); }
  void SetTop(Length v) { Set(StyleProperty::Top, v); }
  void SetRight(Length v) { Set(StyleProperty::Right, v); }
  void SetBottom(Length v) { Set(StyleProperty::Bottom, v); }
  void SetWidth(Length v) { Set(StyleProperty::Width, v); }
  void SetHeight(Length v) { Set(StyleProperty::Height, v); }
  void SetMinWidth(Length v) { Set(StyleProperty::MinWidth, v); }
  void SetMaxWidth(Length v) { Set(StyleProperty::MaxWidth, v); }
  void SetMinHeight(Length v) { Set(StyleProperty::MinHeight, v); }
  void SetMaxHeight(Length v) { Set(StyleProperty::MaxHeight, v); }
  void SetMarginLeft(Length v) { Set(StyleProperty::MarginLeft, v); }
  void SetMarginTop(Length v) { Set(StyleProperty::MarginTop, v); }
  void SetMarginRight(Length v) { Set(StyleProperty::MarginRight, v); }
  void SetMarginBottom(Length v) { Set(StyleProperty::MarginBottom, v); }
  // Overwrites all four sides, so a side that should differ must be set afterwards.
  void SetMargin(Length all);
  void SetPaddingLeft(Length v) { Set(StyleProperty::PaddingLeft, v); }
  void SetPaddingTop(Length v) { Set(StyleProperty::PaddingTop, v); }
  void SetPaddingRight(Length v) { Set(StyleProperty::PaddingRight, v); }
  void SetPaddingBottom(Length v) { Set(StyleProperty::PaddingBottom, v); }
  void SetPadding(Length all);
  // The argument is a plain pixel count, but it is stored as a Length, so SetBorderLeftWidth(2) is
  // read back through Get as a Length and not as a float.
  void SetBorderLeftWidth(float px) { Set(StyleProperty::BorderLeftWidth, Length::Pixels(px)); }
  void SetBorderTopWidth(float px) { Set(StyleProperty::BorderTopWidth, Length::Pixels(px)); }
  void SetBorderRightWidth(float px) { Set(StyleProperty::BorderRightWidth, Length::Pixels(px)); }
  void SetBorderBottomWidth(float px) { Set(StyleProperty::BorderBottomWidth, Length::Pixels(px)); }
  void SetBorderWidth(float px);
  void SetBorderLeftColor(StyleColor v) { Set(StyleProperty::BorderLeftColor, v); }
  void SetBorderTopColor(StyleColor v) { Set(StyleProperty::BorderTopColor, v); }
  void SetBorderRightColor(StyleColor v) { Set(StyleProperty::BorderRightColor, v); }
  void SetBorderBottomColor(StyleColor v) { Set(StyleProperty::BorderBottomColor, v); }
  void SetBorderColor(StyleColor all);
  void SetBorderTopLeftRadius(Length v) { Set(StyleProperty::BorderTopLeftRadius, v); }
  void SetBorderTopRightRadius(Length v) { Set(StyleProperty::BorderTopRightRadius, v); }
  void SetBorderBottomRightRadius(Length v) { Set(StyleProperty::BorderBottomRightRadius, v); }
  void SetBorderBottomLeftRadius(Length v) { Set(StyleProperty::BorderBottomLeftRadius, v); }
  void SetBorderRadius(Length all);
  void SetFlexDirection(FlexDirection v) { Set(StyleProperty::FlexDirection, KeywordValue(v)); }
  // Stored as a bare float, unlike the pixel widths above.
  void SetFlexGrow(float v) { Set(StyleProperty::FlexGrow, v); }
  void SetFlexShrink(float v) { Set(StyleProperty::FlexShrink, v); }
  void SetJustifyContent(Justify v) { Set(StyleProperty::JustifyContent, KeywordValue(v)); }
  void SetAlignItems(Align v) { Set(StyleProperty::AlignItems, KeywordValue(v)); }
  void SetAlignSelf(Align v) { Set(StyleProperty::AlignSelf, KeywordValue(v)); }
  void SetDisplay(DisplayStyle v) { Set(StyleProperty::Display, KeywordValue(v)); }
  void SetOverflow(Overflow v) { Set(StyleProperty::Overflow, KeywordValue(v)); }
  void SetOpacity(float v) { Set(StyleProperty::Opacity, v); }
  void SetTranslate(StyleTranslate v) { Set(StyleProperty::Translate, v); }
  void SetScale(StyleScale v) { Set(StyleProperty::Scale, v); }
  // Wrapped in StyleAngle, which keeps an angle distinct from plain numbers such as opacity;
  // Rotate() unwraps it again.
  void SetRotate(float degrees) { Set(StyleProperty::Rotate, StyleAngle{degrees}); }
  void SetTransformOrigin(StyleOrigin v) { Set(StyleProperty::TransformOrigin, v); }
  void SetVisibility(Visibility v) { Set(StyleProperty::Visibility, KeywordValue(v)); }
  void SetBackgroundColor(StyleColor v) { Set(StyleProperty::BackgroundColor, v); }
  // Taken by value and moved into a StyleUrl, so a temporary string isn't copied.
  void SetBackgroundImage(std::string path) {
    Set(StyleProperty::BackgroundImage, StyleUrl{std::move(path)});
  }
  void SetBackgroundSize(BackgroundSize v) { Set(StyleProperty::BackgroundSize, KeywordValue(v)); }
  void SetColor(StyleColor v) { Set(StyleProperty::Color, v); }
  // Pixels only: the float becomes a Length, so other units need the generic Set.
  void SetFontSize(float px) { Set(StyleProperty::FontSize, Length::Pixels(px)); }
  void SetFontStyle(FontStyle v) { Set(StyleProperty::FontStyle, KeywordValue(v)); }
  void SetLetterSpacing(Length v) { Set(StyleProperty::LetterSpacing, v); }
  void SetWhiteSpace(WhiteSpace v) { Set(StyleProperty::WhiteSpace, KeywordValue(v)); }
  void SetTextAlign(TextAnchor v) { Set(StyleProperty::TextAlign, KeywordValue(v)); }
  void SetTextOverflow(TextOverflow v) { Set(StyleProperty::TextOverflow, KeywordValue(v)); }
  void SetCursor(Cursor v) { Set(StyleProperty::Cursor, KeywordValue(v)); }

  // Typed reads of what is set inline; nothing when the property is not set.
  std::optional<float> Opacity() const;
  // Empty as well when the stored value isn't a Length. A set width may still be a percentage, so
  // check the unit before using the number.
  std::optional<Length> Width() const;
  std::optional<StyleTranslate> Translate() const;
  std::optional<StyleScale> Scale() const;
  // In degrees, as passed to SetRotate.
  std::optional<float> Rotate() const;
  std::optional<DisplayStyle> Display() const;

 private:
  void Changed(StyleProperty property);  // Count: several at once

  // Not owned; it must outlive this object or at least its last change.
  Element* owner;
  std::vector<Entry> entries;  // sorted by property
};

}  // namespace platform
