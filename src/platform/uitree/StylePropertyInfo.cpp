/*
 * Holds the table that describes each style property, and the functions that run over it. Small
 * constexpr builders turn a property's name, flags, slot, initial text and value rules into a row.
 * The table is a compile-time constant whose index equals the enum value, which a static_assert
 * enforces because lookups index it directly. The inheritance and comparison functions expand the
 * table into one step per property, drop the rows whose flag is off while compiling, and reach the
 * fields of ComputedStyle through each remaining row's slot.
 */
#include "platform/uitree/StylePropertyInfo.h"

#include <utility>

#include "platform/uitree/StyleEnums.h"
#include "platform/uitree/StyleField.h"

namespace platform {

namespace {

using P = StyleProperty;
using K = StyleValueKind;
using S = ComputedStyle;

// Bits that are combined with |, so font-size can be both inherited and part of layout. kPaint is
// 0, the absence of both bits: it cannot be tested with &, and adding it to another flag changes
// nothing.
enum Flags : uint8_t { kPaint = 0, kLayout = 1, kInherited = 2 };

// Gives a row the address of the slot for one field of ComputedStyle. Index picks an element of a
// field that holds several values, such as the left one of margin; -1 is for a field used whole.
// The address is a constant, which the table needs to be constexpr.
template <auto Member, int Index = -1>
constexpr const StyleSlot* At() {
  return &StyleField<Member, Index>::kSlot;
}

// The base the other builders start from, used directly for kinds that need no further rules, such
// as colors and transforms. Members not named here keep the descriptor's defaults, so such a row
// has an empty keyword list.
constexpr StylePropertyDescriptor Row(P property, std::string_view name, K kind, int flags,
                                      const StyleSlot* slot, std::string_view initial) {
  return {.property = property,
          .name = name,
          .kind = kind,
          .inherited = (flags & kInherited) != 0,
          .affectsLayout = (flags & kLayout) != 0,
          .slot = slot,
          .initial = initial};
}

// The row keeps a span, not a copy, of the keywords. The list must therefore outlive the table,
// which the namespace-level arrays below do; a temporary list would leave the span dangling.
constexpr StylePropertyDescriptor Keyword(P property, std::string_view name, int flags,
                                          const StyleSlot* slot, std::string_view initial,
                                          std::span<const StyleKeywordName> keywords) {
  StylePropertyDescriptor row = Row(property, name, K::Keyword, flags, slot, initial);
  row.keywords = keywords;
  return row;
}

// The rules say which forms of text a length takes, and the range is passed separately. Only
// font-size gives one; the other length rows leave it at its default.
constexpr StylePropertyDescriptor Size(P property, std::string_view name, int flags,
                                       const StyleSlot* slot, std::string_view initial,
                                       StyleLengthRules rules, StyleRange range = {}) {
  StylePropertyDescriptor row = Row(property, name, K::Length, flags, slot, initial);
  row.length = rules;
  row.range = range;
  return row;
}

// The range has no default here, so each number row has to state its own: 0 upward for flex-grow
// and flex-shrink, 0 to 1 for opacity.
constexpr StylePropertyDescriptor Number(P property, std::string_view name, int flags,
                                         const StyleSlot* slot, std::string_view initial,
                                         StyleRange range) {
  StylePropertyDescriptor row = Row(property, name, K::Number, flags, slot, initial);
  row.range = range;
  return row;
}

// What the lengths take besides px (word, percent, below zero).
constexpr StyleLengthRules kOffset{"auto", Length::Auto(), true, true};  // and margins
// Differs from the offsets only in the last flag: a width has no meaning below zero, while a
// margin or an offset does.
constexpr StyleLengthRules kSize{"auto", Length::Auto(), true, false};
// "none" is stored as the same auto length that "auto" gives elsewhere. The stored value alone
// cannot tell the two words apart, so printing a max-width needs these rules to get "none" back.
constexpr StyleLengthRules kLimit{"none", Length::Auto(), true, false};
// The defaults of StyleLengthRules: no word, percent allowed, nothing below zero. Padding and
// corner radii use it.
constexpr StyleLengthRules kUnsigned{};
// The empty word means there is no keyword, and percent is off as well, which leaves pixels only.
// Border widths and font-size use it.
constexpr StyleLengthRules kPixels{{}, Length::Auto(), false, false};
// Here the word stands for a real length of 0 pixels, not for auto, so letter-spacing never takes
// auto from its keyword.
constexpr StyleLengthRules kSpacing{"normal", Length::Pixels(0), true, true};
constexpr StyleRange kNonNegative{0, INFINITY};

constexpr StyleKeywordName kPositions[] = {{"relative", PositionType::Relative},
                                           {"absolute", PositionType::Absolute}};
constexpr StyleKeywordName kDirections[] = {{"column", FlexDirection::Column},
                                            {"row", FlexDirection::Row}};
constexpr StyleKeywordName kJustify[] = {{"flex-start", Justify::FlexStart},
                                         {"center", Justify::Center},
                                         {"flex-end", Justify::FlexEnd},
                                         {"space-between", Justify::SpaceBetween},
                                         {"space-around", Justify::SpaceAround}};
// Shares the Align enum with align-self but leaves out "auto", so Align::Auto cannot be named for
// align-items.
constexpr StyleKeywordName kAlignItems[] = {{"flex-start", Align::FlexStart},
                                            {"center", Align::Center},
                                            {"flex-end", Align::FlexEnd},
                                            {"stretch", Align::Stretch}};
// The extra "auto" is also the initial value of align-self, while align-items starts at "stretch".
constexpr StyleKeywordName kAlignSelf[] = {{"auto", Align::Auto},
                                           {"flex-start", Align::FlexStart},
                                           {"center", Align::Center},
                                           {"flex-end", Align::FlexEnd},
                                           {"stretch", Align::Stretch}};
constexpr StyleKeywordName kDisplay[] = {{"flex", DisplayStyle::Flex},
                                         {"none", DisplayStyle::None}};
constexpr StyleKeywordName kOverflow[] = {{"visible", Overflow::Visible},
                                          {"hidden", Overflow::Hidden}};
constexpr StyleKeywordName kVisibility[] = {{"visible", Visibility::Visible},
                                            {"hidden", Visibility::Hidden}};
constexpr StyleKeywordName kBackgroundSize[] = {{"fill", BackgroundSize::Fill},
                                                {"contain", BackgroundSize::Contain},
                                                {"cover", BackgroundSize::Cover}};
// Weight and slant are one property here, so both together need a single keyword,
// "bold-and-italic", rather than two words.
constexpr StyleKeywordName kFontStyle[] = {{"normal", FontStyle::Normal},
                                           {"bold", FontStyle::Bold},
                                           {"italic", FontStyle::Italic},
                                           {"bold-and-italic", FontStyle::BoldAndItalic}};
constexpr StyleKeywordName kWhiteSpace[] = {{"normal", WhiteSpace::Normal},
                                            {"nowrap", WhiteSpace::NoWrap}};
// Each keyword fixes the vertical and the horizontal place at once, so plain "left" or "center" is
// not among the names.
constexpr StyleKeywordName kTextAlign[] = {
    {"upper-left", TextAnchor::UpperLeft},       {"upper-center", TextAnchor::UpperCenter},
    {"upper-right", TextAnchor::UpperRight},     {"middle-left", TextAnchor::MiddleLeft},
    {"middle-center", TextAnchor::MiddleCenter}, {"middle-right", TextAnchor::MiddleRight},
    {"lower-left", TextAnchor::LowerLeft},       {"lower-center", TextAnchor::LowerCenter},
    {"lower-right", TextAnchor::LowerRight}};
constexpr StyleKeywordName kTextOverflow[] = {{"clip", TextOverflow::Clip},
                                              {"ellipsis", TextOverflow::Ellipsis}};
constexpr StyleKeywordName kCursor[] = {{"auto", Cursor::Auto},
                                        {"default", Cursor::Default},
                                        {"pointer", Cursor::Pointer},
                                        {"text", Cursor::Text}};

}  // namespace

// clang-format off
constexpr std::array<StylePropertyDescriptor, kStylePropertyCount> StylePropertyInfo::rows{{
    Keyword(P::Position, "position", kLayout, At<&S::position>(), "relative", kPositions),
    Size(P::Left, "left", kLayout, At<&S::left>(), "auto", kOffset),
    Size(P::Top, "top", kLayout, At<&S::top>(), "auto", kOffset),
    Size(P::Right, "right", kLayout, At<&S::right>(), "auto", kOffset),
    Size(P::Bottom, "bottom", kLayout, At<&S::bottom>(), "auto", kOffset),
    Size(P::Width, "width", kLayout, At<&S::width>(), "auto", kSize),
    Size(P::Height, "height", kLayout, At<&S::height>(), "auto", kSize),
    Size(P::MinWidth, "min-width", kLayout, At<&S::minWidth>(), "auto", kSize),
    Size(P::MaxWidth, "max-width", kLayout, At<&S::maxWidth>(), "none", kLimit),
    Size(P::MinHeight, "min-height", kLayout, At<&S::minHeight>(), "auto", kSize),
    Size(P::MaxHeight, "max-height", kLayout, At<&S::maxHeight>(), "none", kLimit),
    Size(P::MarginLeft, "margin-left", kLayout, At<&S::margin, kLeft>(), "0", kOffset),
    Size(P::MarginTop, "margin-top", kLayout, At<&S::margin, kTop>(), "0", kOffset),
    Size(P::MarginRight, "margin-right", kLayout, At<&S::margin, kRight>(), "0", kOffset),
    Size(P::MarginBottom, "margin-bottom", kLayout, At<&S::margin, kBottom>(), "0", kOffset),
    Size(P::PaddingLeft, "padding-left", kLayout, At<&S::padding, kLeft>(), "0", kUnsigned),
    Size(P::PaddingTop, "padding-top", kLayout, At<&S::padding, kTop>(), "0", kUnsigned),
    Size(P::PaddingRight, "padding-right", kLayout, At<&S::padding, kRight>(), "0", kUnsigned),
    Size(P::PaddingBottom, "padding-bottom", kLayout, At<&S::padding, kBottom>(), "0", kUnsigned),
    Size(P::BorderLeftWidth, "border-left-width", kLayout, At<&S::borderWidth, kLeft>(), "0", kPixels),
    Size(P::BorderTopWidth, "border-top-width", kLayout, At<&S::borderWidth, kTop>(), "0", kPixels),
    Size(P::BorderRightWidth, "border-right-width", kLayout, At<&S::borderWidth, kRight>(), "0", kPixels),
    Size(P::BorderBottomWidth, "border-bottom-width", kLayout, At<&S::borderWidth, kBottom>(), "0", kPixels),
    Keyword(P::FlexDirection, "flex-direction", kLayout, At<&S::flexDirection>(), "column", kDirections),
    Number(P::FlexGrow, "flex-grow", kLayout, At<&S::flexGrow>(), "0", kNonNegative),
    Number(P::FlexShrink, "flex-shrink", kLayout, At<&S::flexShrink>(), "1", kNonNegative),
    Keyword(P::JustifyContent, "justify-content", kLayout, At<&S::justifyContent>(), "flex-start", kJustify),
    Keyword(P::AlignItems, "align-items", kLayout, At<&S::alignItems>(), "stretch", kAlignItems),
    Keyword(P::AlignSelf, "align-self", kLayout, At<&S::alignSelf>(), "auto", kAlignSelf),
    Keyword(P::Display, "display", kLayout, At<&S::display>(), "flex", kDisplay),
    Keyword(P::Overflow, "overflow", kPaint, At<&S::overflow>(), "visible", kOverflow),
    Number(P::Opacity, "opacity", kPaint, At<&S::opacity>(), "1", {0, 1}),
    Row(P::Translate, "translate", K::Translate, kPaint, At<&S::translate>(), "none"),
    Row(P::Scale, "scale", K::Scale, kPaint, At<&S::scale>(), "none"),
    Row(P::Rotate, "rotate", K::Angle, kPaint, At<&S::rotate>(), "none"),
    Row(P::TransformOrigin, "transform-origin", K::Origin, kPaint, At<&S::transformOrigin>(), "center"),
    Keyword(P::Visibility, "visibility", kInherited, At<&S::visibility>(), "visible", kVisibility),
    Row(P::BackgroundColor, "background-color", K::Color, kPaint, At<&S::backgroundColor>(), "transparent"),
    Row(P::BackgroundImage, "background-image", K::Url, kPaint, At<&S::backgroundImage>(), "none"),
    Keyword(P::BackgroundSize, "background-size", kPaint, At<&S::backgroundSize>(), "fill", kBackgroundSize),
    Row(P::BorderLeftColor, "border-left-color", K::Color, kPaint, At<&S::borderColor, kLeft>(), "black"),
    Row(P::BorderTopColor, "border-top-color", K::Color, kPaint, At<&S::borderColor, kTop>(), "black"),
    Row(P::BorderRightColor, "border-right-color", K::Color, kPaint, At<&S::borderColor, kRight>(), "black"),
    Row(P::BorderBottomColor, "border-bottom-color", K::Color, kPaint, At<&S::borderColor, kBottom>(), "black"),
    Size(P::BorderTopLeftRadius, "border-top-left-radius", kPaint, At<&S::borderRadius, kTopLeft>(), "0", kUnsigned),
    Size(P::BorderTopRightRadius, "border-top-right-radius", kPaint, At<&S::borderRadius, kTopRight>(), "0", kUnsigned),
    Size(P::BorderBottomRightRadius, "border-bottom-right-radius", kPaint, At<&S::borderRadius, kBottomRight>(), "0", kUnsigned),
    Size(P::BorderBottomLeftRadius, "border-bottom-left-radius", kPaint, At<&S::borderRadius, kBottomLeft>(), "0", kUnsigned),
    Row(P::Color, "color", K::Color, kInherited, At<&S::color>(), "black"),
    Size(P::FontSize, "font-size", kInherited | kLayout, At<&S::fontSize>(), "12px", kPixels, kNonNegative),
    Keyword(P::FontStyle, "font-style", kInherited | kLayout, At<&S::fontStyle>(), "normal", kFontStyle),
    Size(P::LetterSpacing, "letter-spacing", kInherited | kLayout, At<&S::letterSpacing>(), "normal", kSpacing),
    Keyword(P::WhiteSpace, "white-space", kInherited | kLayout, At<&S::whiteSpace>(), "normal", kWhiteSpace),
    Keyword(P::TextAlign, "text-align", kInherited, At<&S::textAlign>(), "upper-left", kTextAlign),
    Keyword(P::TextOverflow, "text-overflow", kPaint, At<&S::textOverflow>(), "clip", kTextOverflow),
    Keyword(P::Cursor, "cursor", kInherited, At<&S::cursor>(), "auto", kCursor),
}};
// clang-format on

static_assert(
    [] {
      // Checks that each row sits at the index of its enum value. With the rows of Left (1) and
      // Top (2) swapped, index 1 would hold property 2 and the build would stop. A row missing at
      // the end is caught too: the array fills up with an empty descriptor, whose property is 0
      // and not its index.
      for (size_t i = 0; i < kStylePropertyCount; ++i) {
        if (static_cast<size_t>(StylePropertyInfo::All()[i].property) != i) {
          return false;
        }
      }
      return true;
    }(),
    "rows are in the order of StyleProperty");

namespace {

using Flag = bool StylePropertyDescriptor::*;
using AllRows = std::make_index_sequence<kStylePropertyCount>;

// Compares one property, or answers true when its row lacks the flag. For overflow, which does not
// affect layout, the layout comparison thus compiles to a constant and never reads the field.
template <Flag flag, size_t I>
bool EqualIf(const ComputedStyle& a, const ComputedStyle& b) {
  // The row must be a constant expression for the if constexpr below, which works because the
  // table is defined earlier in this source file. Keep the table above these templates.
  constexpr const StylePropertyDescriptor& row = StylePropertyInfo::Of(static_cast<P>(I));
  if constexpr (row.*flag) {
    // Taking the function pointer as a constant lets the compiler call the comparison directly,
    // and perhaps inline it, instead of loading the pointer at run time.
    constexpr auto equal = row.slot->equal;
    return equal(a, b);
  } else {
    return true;
  }
}

template <Flag flag, size_t... I>
bool EqualWhere(const ComputedStyle& a, const ComputedStyle& b, std::index_sequence<I...>) {
  // The fold over && stops at the first property that differs, in table order, so only equal
  // styles pay for comparing all flagged rows.
  return (EqualIf<flag, I>(a, b) && ...);
}

// Rows that are not inherited produce no code, so their fields in the target stay as they were.
template <size_t I>
void CopyIfInherited(ComputedStyle& to, const ComputedStyle& from) {
  constexpr const StylePropertyDescriptor& row = StylePropertyInfo::Of(static_cast<P>(I));
  if constexpr (row.inherited) {
    constexpr auto copy = row.slot->copy;
    copy(to, from);
  }
}

template <size_t... I>
void CopyInheritedRows(ComputedStyle& to, const ComputedStyle& from, std::index_sequence<I...>) {
  (CopyIfInherited<I>(to, from), ...);
}

}  // namespace

// Overwrites just the inherited properties, such as color and font-size. Call it before applying
// an element's own declarations, or it would replace what they set.
void StylePropertyInfo::CopyInherited(ComputedStyle& to, const ComputedStyle& from) {
  CopyInheritedRows(to, from, AllRows{});
}

// False means that at least one inherited property differs. A difference in, say, width alone
// still counts as the same.
bool StylePropertyInfo::SameInherited(const ComputedStyle& a, const ComputedStyle& b) {
  return EqualWhere<&StylePropertyDescriptor::inherited>(a, b, AllRows{});
}

// Changes in color, opacity or a transform still give true, as those rows lack kLayout; a new
// font-size gives false.
bool StylePropertyInfo::SameLayout(const ComputedStyle& a, const ComputedStyle& b) {
  return EqualWhere<&StylePropertyDescriptor::affectsLayout>(a, b, AllRows{});
}

// A linear search with an exact, case-sensitive match. A name without a row, such as the shorthand
// "margin", gives nullopt, so shorthands have to be expanded before the lookup.
std::optional<StyleProperty> StylePropertyInfo::FromCssName(std::string_view name) {
  for (const StylePropertyDescriptor& row : rows) {
    if (row.name == name) {
      return row.property;
    }
  }
  return std::nullopt;
}

}  // namespace platform
