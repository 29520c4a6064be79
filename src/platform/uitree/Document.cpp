/*
 * Keeps a tree of elements styled, laid out and answering input, either from hooks on the current
 * frame loop or when a caller asks. Changes only mark things dirty or queue them; RefreshLayout
 * later settles styles first and boxes second, and picking calls it so that hits are tested
 * against current boxes. Pointer input becomes a target element, then pseudo-state changes, then
 * events, whose handlers may change the tree. Focus, the hover and press chains, the pressed
 * target and the style queue hold plain pointers to elements, so ElementDetached must clear them
 * when an element leaves.
 */
#include "platform/uitree/Document.h"

#include <algorithm>

#include "platform/engine/FrameLoop.h"
#include "platform/log/Log.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/DocumentLoader.h"
#include "platform/uitree/ElementPicker.h"
#include "platform/uitree/FlexLayout.h"
#include "platform/uitree/KeyDownEvent.h"
#include "platform/uitree/PointerDownEvent.h"
#include "platform/uitree/PointerUpEvent.h"
#include "platform/uitree/SimpleTextMeasurer.h"
#include "platform/uitree/StyleResolver.h"
#include "platform/uitree/StyleSheet.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UiInput.h"

namespace platform {

namespace {

// The documents made on a loop, kept by that loop.
struct LoopDocuments {
  std::vector<Document*> list;
};

// Needs a current frame loop; callers check FrameLoop::HasCurrent() first. The list sits in a slot
// of that loop, so documents of different loops never mix.
std::vector<Document*>& LiveDocuments() {
  return FrameLoop::Current().Slots().Get<LoopDocuments>().list;
}

// The documents of no loop: none is listed.
const std::vector<Document*> kNoDocuments;

// The root has depth 0 and its direct child 1. RefreshStyles sorts by this.
size_t DepthOf(const Element& element) {
  size_t depth = 0;
  for (const Element* e = element.Parent(); e != nullptr; e = e->Parent()) {
    ++depth;
  }
  return depth;
}

struct Defaults {
  std::shared_ptr<const TextMeasurer> measurer = std::make_shared<SimpleTextMeasurer>();
  float width = Document::kDefaultWidth;
  float height = Document::kDefaultHeight;
};

// Shared by documents of all loops and built on first use.
Defaults& DocumentDefaults() {
  static Defaults defaults;
  return defaults;
}

}  // namespace

Document::Document() : Document(std::string()) {}

Document::Document(std::string sourcePath)
    : sourcePath(std::move(sourcePath)),
      root(std::make_shared<Element>()),
      measurer(DocumentDefaults().measurer),
      width(DocumentDefaults().width),
      height(DocumentDefaults().height),
      scheduler(*this) {
  // Done in the body, when the style queue and the other members are already constructed.
  root->Attach(this);
  RegisterHooks();
}

Document::~Document() {
  // A document that outlives its loop is in no list and has no hooks any more.
  if (FrameLoop::HasCurrent() && FrameLoop::Current().Id() == loopId) {
    for (uint64_t id : hookIds) {
      FrameLoop::Current().RemoveHook(id);
    }
    std::erase(LiveDocuments(), this);
  }
  // Elements that code still holds outlive the document; they must not point at it.
  styleQueue.clear();
  root->Detach();
}

void Document::RegisterHooks() {
  if (!FrameLoop::HasCurrent()) {
    Log::Warning(
        "UI document {0} was made with no frame loop: it gets no layout or scheduler passes",
        sourcePath.empty() ? std::string("(unnamed)") : sourcePath);
    return;
  }
  FrameLoop& loop = FrameLoop::Current();
  // The id is kept so that the destructor can tell whether the loop then current is the one
  // holding its hooks.
  loopId = loop.Id();
  LiveDocuments().push_back(this);
  // The hooks capture `this`, so the document must stay at one address and take them off before it
  // goes.
  hookIds.push_back(loop.AddHook(FramePhase::Layout, [this] { RefreshLayout(); }));
  hookIds.push_back(loop.AddHook(FramePhase::UiSchedule, [this] {
    scheduler.RunPass(FrameLoop::Current().GetTime().UnscaledNanos());
  }));
}

std::unique_ptr<Document> Document::LoadFile(const std::filesystem::path& path) {
  // The document is listed and hooked before loading starts. If loading throws, the unique_ptr
  // destroys it and the destructor undoes both.
  auto document = std::make_unique<Document>(path.string());
  DocumentLoader::Load(*document, path);
  return document;
}

// This is the list itself, not a copy: making or destroying a document while iterating over it
// invalidates the iteration.
const std::vector<Document*>& Document::Live() {
  return FrameLoop::HasCurrent() ? LiveDocuments() : kNoDocuments;
}

void Document::AddStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
  if (sheet) {
    sheets.push_back(std::move(sheet));
    root->MarkStyleDirty(true);
  }
}

void Document::RemoveStyleSheet(const StyleSheet& sheet) {
  const size_t before = sheets.size();
  // Sheets are compared by address, and one that was added twice loses both places.
  std::erase_if(sheets, [&](const auto& s) { return s.get() == &sheet; });
  if (sheets.size() != before) {
    root->MarkStyleDirty(true);
  }
}

void Document::SetSize(float newWidth, float newHeight) {
  if (newWidth != width || newHeight != height) {
    width = newWidth;
    height = newHeight;
    // Makes the next RefreshLayout run even if the root's dirty flag is clear.
    sizeChanged = true;
    root->MarkLayoutDirty();
  }
}

void Document::SetDefaultTextMeasurer(std::shared_ptr<const TextMeasurer> value) {
  if (!value) {
    value = std::make_shared<SimpleTextMeasurer>();
  }
  // Stored before the loop so that later documents start with it too. Live documents are
  // overwritten even if they were given a measurer of their own.
  DocumentDefaults().measurer = value;
  for (Document* document : Live()) {
    document->SetTextMeasurer(value);
  }
}

void Document::SetDefaultSize(float newWidth, float newHeight) {
  DocumentDefaults().width = newWidth;
  DocumentDefaults().height = newHeight;
  for (Document* document : Live()) {
    document->SetSize(newWidth, newHeight);
  }
}

void Document::SetTextMeasurer(std::shared_ptr<const TextMeasurer> value) {
  if (!value) {
    return;
  }
  measurer = std::move(value);
  // Sizes measured with the old measurer no longer hold, so texts across the tree forget theirs.
  // An explicit stack keeps deep trees off the call stack.
  std::vector<Element*> stack{root.get()};
  while (!stack.empty()) {
    Element* e = stack.back();
    stack.pop_back();
    if (TextElement* text = e->AsTextElement()) {
      text->ForgetMeasures();
    }
    for (const auto& child : e->HierarchyChildren()) {
      stack.push_back(child.get());
    }
  }
}

void Document::QueueStyle(Element& element) {
  // The remembered index lets ElementDetached empty this place without searching the queue.
  element.styleQueueIndex = styleQueue.size();
  styleQueue.push_back(&element);
}

void Document::ElementDetached(Element& element) {
  focus.Drop(element);
  if (pointerDownTarget == &element) {
    // With no pressed target left, the coming pointer up sends no click.
    pointerDownTarget = nullptr;
  }
  // Out of the document it is no longer under the pointer nor focused; attaching it again
  // restyles it.
  if (!hovered.empty() || !pressed.empty()) {
    std::erase(hovered, &element);
    std::erase(pressed, &element);
  }
  element.pseudoStates = element.pseudoStates.With(PseudoState::Hover, false)
                             .With(PseudoState::Active, false)
                             .With(PseudoState::Focus, false);
  // Its place is emptied, not erased: clearing a long list stays linear.
  if (element.inStyleQueue && element.styleQueueIndex < styleQueue.size() &&
      styleQueue[element.styleQueueIndex] == &element) {
    styleQueue[element.styleQueueIndex] = nullptr;
  }
}

void Document::ReleaseLater(std::vector<std::shared_ptr<Element>> elements) {
  if (released.empty()) {
    released = std::move(elements);
    releasedUpTo = 0;
    return;
  }
  released.insert(released.end(), std::make_move_iterator(elements.begin()),
                  std::make_move_iterator(elements.end()));
}

// A cursor moves through the list instead of erasing from its front, which would shift the rest on
// each pass. With 4500 elements waiting, three passes let go of 2000, 2000 and 500; the vector is
// cleared only when the cursor reaches its end.
void Document::ReleaseSome() {
  const size_t end = std::min(released.size(), releasedUpTo + kReleasedPerPass);
  for (; releasedUpTo < end; ++releasedUpTo) {
    released[releasedUpTo].reset();
  }
  if (releasedUpTo == released.size()) {
    released.clear();
    releasedUpTo = 0;
  }
}

void Document::PseudoStateChanged(Element& element, PseudoState state) {
  // Collects the states that selectors mention at all, so a state no sheet asks for costs no
  // restyling. With a rule like `.row:hover .label`, hover is an ancestor state, and hovering a
  // row restyles its whole subtree.
  PseudoStates onSubjects = StyleResolver::BuiltInSheet().SubjectStates();
  PseudoStates onAncestors = StyleResolver::BuiltInSheet().AncestorStates();
  for (const auto& sheet : sheets) {
    onSubjects |= sheet->SubjectStates();
    onAncestors |= sheet->AncestorStates();
  }
  // A state that an ancestor's compound asks for can change what the whole subtree matches, and
  // so can disabled, which descendants share; the others change what the element matches.
  const bool wholeSubtree =
      onAncestors.Has(state) || (state == PseudoState::Disabled && onSubjects.Has(state));
  if (wholeSubtree) {
    element.MarkStyleDirty(true);
  } else if (onSubjects.Has(state)) {
    element.MarkStyleDirty(false);
  }
}

void Document::RefreshStyles() {
  if (styleQueue.empty()) {
    return;
  }
  std::vector<std::pair<size_t, Element*>> queue;
  queue.reserve(styleQueue.size());
  for (Element* e : styleQueue) {
    if (e == nullptr) {
      continue;
    }
    // Flags and queue are reset before resolving, so an element queued meanwhile goes into the
    // emptied queue for the next refresh.
    e->inStyleQueue = false;
    queue.emplace_back(DepthOf(*e), e);
  }
  styleQueue.clear();
  // Parents before children: a child inherits from its parent's fresh style.
  std::stable_sort(queue.begin(), queue.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  StyleResolver resolver(sheets);
  for (const auto& [depth, e] : queue) {
    // Skips elements that have left this document or whose dirty flags are both clear by the time
    // their turn comes.
    if (e->document == this && (e->styleSelfDirty || e->styleSubtreeDirty)) {
      resolver.ResolveTree(*e);
    }
  }
}

void Document::RefreshLayout() {
  // Must come before the dirty test, since new styles can change the layout.
  RefreshStyles();
  if (!root->layout.dirty && !sizeChanged) {
    return;
  }
  FlexLayout(*measurer).Run(*root, width, height);
  sizeChanged = false;
}

void Document::SetFocus(Element* element) {
  // An unsuitable element leaves focus where it is; only null takes it away.
  if (element != nullptr && (element->document != this || !element->Focusable())) {
    return;
  }
  focus.SetFocus(element);
}

Element* Document::Pick(float x, float y) {
  RefreshLayout();
  return ElementPicker::Pick(*root, x, y);
}

void Document::PointerMove(float x, float y) {
  HoverElement(Pick(x, y));
}

void Document::PointerLeave() {
  HoverElement(nullptr);
}

void Document::HoverElement(Element* element) {
  // Climbs past the outermost disabled ancestor: over a label in a disabled button in an enabled
  // panel, the panel is hovered.
  while (element != nullptr && !element->EnabledInHierarchy()) {
    element = element->Parent();
  }
  if (element != nullptr && element->document != this) {
    element = nullptr;
  }
  MoveChainState(hovered, element, PseudoState::Hover);
}

void Document::MoveChainState(std::vector<Element*>& chain, Element* leaf, PseudoState state) {
  std::vector<Element*> next;
  for (Element* e = leaf; e != nullptr; e = e->Parent()) {
    next.push_back(e);
  }
  // Only elements missing from the new chain lose the state. Going from one child of a panel to
  // its sibling, the panel and its ancestors never drop it in between.
  for (Element* old : chain) {
    if (std::find(next.begin(), next.end(), old) == next.end()) {
      old->SetPseudoState(state, false);
    }
  }
  for (Element* e : next) {
    e->SetPseudoState(state, true);
  }
  chain = std::move(next);
}

void Document::PointerDown(float x, float y) {
  PointerDownOn(Pick(x, y), x, y);
}

void Document::PointerUp(float x, float y) {
  PointerUpOn(Pick(x, y), x, y);
}

// Picks twice, so if a pointer down handler moves things, the up may land on another element and
// no click follows.
void Document::Tap(float x, float y) {
  PointerDown(x, y);
  PointerUp(x, y);
}

void Document::TapElement(Element& element) {
  const UiRect box = element.WorldBound();
  const float x = box.x + box.width / 2;
  const float y = box.y + box.height / 2;
  PointerDownOn(&element, x, y);
  PointerUpOn(&element, x, y);
}

void Document::PointerDownOn(Element* target, float x, float y) {
  pointerDownTarget = nullptr;
  // Ends a press that never got its pointer up.
  MoveChainState(pressed, nullptr, PseudoState::Active);
  if (target == nullptr) {
    SetFocus(nullptr);
    return;
  }
  if (!target->EnabledInHierarchy()) {
    return;
  }
  // Handlers may remove the target from the tree; this reference keeps it alive until the function
  // returns.
  auto keep = target->weak_from_this().lock();
  pointerDownTarget = target;
  MoveChainState(pressed, target, PseudoState::Active);
  PointerDownEvent down(x, y);
  target->SendEvent(down);
  // A handler took the target out of the document, so focus stays as the handlers left it.
  if (target->document != this) {
    return;
  }
  Element* focusable = target;
  while (focusable != nullptr && !focusable->Focusable()) {
    focusable = focusable->Parent();
  }
  SetFocus(focusable);
}

void Document::PointerUpOn(Element* target, float x, float y) {
  // Read before the member is cleared, since the click test below needs it.
  Element* down = pointerDownTarget;
  pointerDownTarget = nullptr;
  MoveChainState(pressed, nullptr, PseudoState::Active);
  if (target == nullptr || !target->EnabledInHierarchy()) {
    return;
  }
  auto keep = target->weak_from_this().lock();
  PointerUpEvent up(x, y);
  target->SendEvent(up);
  // Detaching clears only the member, not the local `down`, so the document is tested too: a
  // target removed by its pointer up handler gets no click.
  if (down == target && target->document == this) {
    ClickEvent click(x, y);
    target->SendEvent(click);
  }
}

void Document::KeyDown(int keyCode, char32_t character, bool shift) {
  Element* target = focus.Focused() != nullptr ? focus.Focused() : root.get();
  auto keep = target->weak_from_this().lock();
  KeyDownEvent key(keyCode, character, shift);
  target->SendEvent(key);
}

void Document::TextInput(std::string_view text) {
  // The cast gives null both when nothing is focused and when the focused element is no text
  // field; the text is then dropped.
  if (auto* field = dynamic_cast<TextField*>(focus.Focused())) {
    field->Insert(text);
  }
}

bool Document::FocusNextField(bool backward) {
  std::vector<TextField*> fields;
  for (TextField* field : root->FindAll<TextField>()) {
    if (UiInput::CheckActionable(*field) == UiActionResult::Done) {
      fields.push_back(field);
    }
  }
  if (fields.empty()) {
    return false;
  }
  const auto at = std::find(fields.begin(), fields.end(), focus.Focused());
  size_t next = 0;
  if (at == fields.end()) {
    // Focus is on none of the candidates: start from the last going backward, from the first going
    // forward.
    next = backward ? fields.size() - 1 : 0;
  } else {
    const auto index = static_cast<size_t>(at - fields.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: with
    // three fields, backward from 0 gives (0 + 3 - 1) % 3 = 2.
    next = backward ? (index + fields.size() - 1) % fields.size() : (index + 1) % fields.size();
  }
  SetFocus(fields[next]);
  return true;
}

}  // namespace platform
