/*
 * Keeps one element's inline properties in a sorted vector, found by binary search. Setters funnel
 * into Set, which stores the value and then notifies the owner, so the owner already sees the new
 * state. The typed getters go through Get and unpack the stored variant.
 */
#include "platform/uitree/InlineStyle.h"

#include <algorithm>

#include "platform/uitree/Element.h"

namespace platform {

namespace {

// Yields nothing both for an unset property and for a value held as another type; no conversion is
// attempted.
template <class T>
std::optional<T> As(const StyleValue* value) {
  if (value != nullptr) {
    if (const T* typed = std::get_if<T>(value)) {
      return *typed;
    }
  }
  return std::nullopt;
}

}  // namespace

void InlineStyle::Set(StyleProperty property, StyleValue value) {
  // The first entry not less than the property is either its own entry or the place where
  // inserting keeps the order.
  auto it = std::lower_bound(entries.begin(), entries.end(), property,
                             [](const Entry& e, StyleProperty p) { return e.first < p; });
  if (it != entries.end() && it->first == property) {
    // Setting an equal value again sends no notice, so repeated calls cost the owner nothing.
    if (it->second == value) {
      return;
    }
    it->second = std::move(value);
  } else {
    entries.insert(it, Entry{property, std::move(value)});
  }
  Changed(property);
}

void InlineStyle::Clear(StyleProperty property) {
  auto it = std::lower_bound(entries.begin(), entries.end(), property,
                             [](const Entry& e, StyleProperty p) { return e.first < p; });
  if (it != entries.end() && it->first == property) {
    entries.erase(it);
    Changed(property);
  }
}

void InlineStyle::ClearAll() {
  if (!entries.empty()) {
    entries.clear();
    // One notice stands for all the removed entries, and an already empty style sends none.
    Changed(StyleProperty::Count);
  }
}

const StyleValue* InlineStyle::Get(StyleProperty property) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), property,
                             [](const Entry& e, StyleProperty p) { return e.first < p; });
  if (it != entries.end() && it->first == property) {
    return &it->second;
  }
  return nullptr;
}

// Each side goes through Set on its own, so the owner can get up to four notices, fewer when some
// sides already match.
void InlineStyle::SetMargin(Length all) {
  SetMarginLeft(all);
  SetMarginTop(all);
  SetMarginRight(all);
  SetMarginBottom(all);
}

void InlineStyle::SetPadding(Length all) {
  SetPaddingLeft(all);
  SetPaddingTop(all);
  SetPaddingRight(all);
  SetPaddingBottom(all);
}

void InlineStyle::SetBorderWidth(float px) {
  SetBorderLeftWidth(px);
  SetBorderTopWidth(px);
  SetBorderRightWidth(px);
  SetBorderBottomWidth(px);
}

void InlineStyle::SetBorderColor(StyleColor all) {
  SetBorderLeftColor(all);
  SetBorderTopColor(all);
  SetBorderRightColor(all);
  SetBorderBottomColor(all);
}

void InlineStyle::SetBorderRadius(Length all) {
  SetBorderTopLeftRadius(all);
  SetBorderTopRightRadius(all);
  SetBorderBottomRightRadius(all);
  SetBorderBottomLeftRadius(all);
}

std::optional<float> InlineStyle::Opacity() const {
  return As<float>(Get(StyleProperty::Opacity));
}

std::optional<Length> InlineStyle::Width() const {
  return As<Length>(Get(StyleProperty::Width));
}

std::optional<StyleTranslate> InlineStyle::Translate() const {
  return As<StyleTranslate>(Get(StyleProperty::Translate));
}

std::optional<StyleScale> InlineStyle::Scale() const {
  return As<StyleScale>(Get(StyleProperty::Scale));
}

std::optional<float> InlineStyle::Rotate() const {
  if (auto angle = As<StyleAngle>(Get(StyleProperty::Rotate))) {
    return angle->degrees;
  }
  return std::nullopt;
}

std::optional<DisplayStyle> InlineStyle::Display() const {
  if (auto keyword = As<StyleKeyword>(Get(StyleProperty::Display))) {
    // The stored keyword doesn't record which enum it came from, so this relies on Display having
    // been set from a DisplayStyle, as SetDisplay does.
    return static_cast<DisplayStyle>(keyword->value);
  }
  return std::nullopt;
}

void InlineStyle::Changed(StyleProperty property) {
  if (owner != nullptr) {
    owner->OnInlineStyleChanged(property);
  }
}

}  // namespace platform
