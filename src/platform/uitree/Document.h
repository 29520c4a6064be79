#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uitree/DocumentScheduler.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/FocusController.h"

namespace platform {

class StyleSheet;
class TextMeasurer;

// A UI tree with its style sheets, focus, pointer input and scheduler. Created while a frame
// loop runs, it refreshes its layout in the loop's layout phase and runs its scheduler right
// after; it takes those hooks off the loop when it goes.
class Document {
 public:
  static constexpr float kDefaultWidth = 375;
  static constexpr float kDefaultHeight = 812;

  Document();
  explicit Document(std::string sourcePath);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Loads a document file (see DocumentLoader); throws DocumentLoadError naming the file and
  // line of what is wrong.
  static std::unique_ptr<Document> LoadFile(const std::filesystem::path& path);
  // Every document alive on the current frame loop, oldest first; the loop keeps the list.
  static const std::vector<Document*>& Live();

  Element& Root() { return *root; }
  const std::string& SourcePath() const { return sourcePath; }

  void AddStyleSheet(std::shared_ptr<const StyleSheet> sheet);
  void RemoveStyleSheet(const StyleSheet& sheet);
  const std::vector<std::shared_ptr<const StyleSheet>>& StyleSheets() const { return sheets; }

  // The root's size in logical pixels.
  void SetSize(float width, float height);
  float Width() const { return width; }
  float Height() const { return height; }
  void SetTextMeasurer(std::shared_ptr<const TextMeasurer> value);
  const TextMeasurer& Measurer() const { return *measurer; }
  // What documents start with: a painter's measurer and the screen's size where one paints,
  // else the deterministic measurer and the default size. The live documents take them too.
  // Null restores the deterministic measurer.
  static void SetDefaultTextMeasurer(std::shared_ptr<const TextMeasurer> value);
  static void SetDefaultSize(float width, float height);

  // Brings computed styles, then layout, up to date where something changed.
  void RefreshStyles();
  void RefreshLayout();

  Element* FocusedElement() const { return focus.Focused(); }
  // Moves focus (null: nobody has it); the element must be in this document and focusable.
  void SetFocus(Element* element);

  // Pointer input at document positions. A tap is down then up at one place; a click goes to
  // the element that got both. Pointer down also moves focus to the focusable element (or
  // ancestor) under it, or takes it away. Disabled elements swallow the pointer.
  //
  // The pointer sets pseudo-states as a mouse does: what is under it and its ancestors are
  // hovered (not a disabled element, nor what is inside one), and from a pointer down until the
  // next pointer up, the element it went down on and its ancestors are active.
  Element* Pick(float x, float y);
  void PointerMove(float x, float y);
  // The pointer left the document: nothing is hovered.
  void PointerLeave();
  void PointerDown(float x, float y);
  void PointerUp(float x, float y);
  void Tap(float x, float y);
  // Down and up on the element itself, wherever it is and whatever covers it. A finger: it
  // leaves no hover behind.
  void TapElement(Element& element);
  // The pointer over the element itself, whatever covers it; null as PointerLeave.
  void HoverElement(Element* element);
  // To the focused element, or the root when none has focus.
  void KeyDown(int keyCode, char32_t character = 0, bool shift = false);
  // Text typed into the focused text field, at its caret.
  void TextInput(std::string_view text);
  // Tab and Shift+Tab: focus to the next (or previous) text field a person could type into, in
  // the document's order, round at the ends. False when there is none.
  bool FocusNextField(bool backward);

  DocumentScheduler& Scheduler() { return scheduler; }

  // For elements: queue a style refresh; note that one left the document; restyle what a
  // change of its pseudo-state can change, as far as the sheets ask for that state.
  void QueueStyle(Element& element);
  void ElementDetached(Element& element);
  // Keeps elements taken out of the tree (a cleared list) until the scheduler's coming passes
  // free them, kReleasedPerPass a pass, oldest first; the document frees the rest when it goes.
  static constexpr size_t kReleasedPerPass = 2000;
  void ReleaseLater(std::vector<std::shared_ptr<Element>> elements);
  void ReleaseSome();
  size_t AwaitingRelease() const { return released.size() - releasedUpTo; }
  void PseudoStateChanged(Element& element, PseudoState state);

 private:
  void PointerDownOn(Element* target, float x, float y);
  void PointerUpOn(Element* target, float x, float y);
  // Gives `state` to `leaf` and its ancestors, taking it from the rest of `chain` (leaf first).
  static void MoveChainState(std::vector<Element*>& chain, Element* leaf, PseudoState state);
  void RegisterHooks();

  std::string sourcePath;
  std::shared_ptr<Element> root;
  std::vector<std::shared_ptr<const StyleSheet>> sheets;
  std::shared_ptr<const TextMeasurer> measurer;
  float width = kDefaultWidth;
  float height = kDefaultHeight;
  bool sizeChanged = true;
  std::vector<Element*> styleQueue;
  FocusController focus;
  DocumentScheduler scheduler;
  Element* pointerDownTarget = nullptr;
  std::vector<Element*> hovered;  // leaf first
  std::vector<Element*> pressed;
  uint64_t loopId = 0;
  std::vector<uint64_t> hookIds;
  // Last, so that it goes first: what it frees no longer refers to the document.
  std::vector<std::shared_ptr<Element>> released;
  size_t releasedUpTo = 0;
};

}  // namespace platform
