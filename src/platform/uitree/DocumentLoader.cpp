/*
 * Turns XML text into elements under a document's root. Load reads the file and passes its text to
 * LoadText, which runs a Builder: it parses the XML, applies the top element's attributes to the
 * existing root, then walks the children depth first, creating, configuring and adding each
 * element before its own children. Style tags add sheets on the way. Errors are thrown with a line
 * number worked out from byte offsets, and whatever was added before a throw stays in the
 * document.
 */
#include "platform/uitree/DocumentLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/log/Log.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/DocumentLoadError.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"
#include "platform/uitree/StyleSheetParser.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"

namespace platform {

namespace {

// The four characters are the white space XML itself defines.
std::string_view Trim(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && isSpace(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && isSpace(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// Lives for one LoadText call. It refers to the caller's document and text without owning them, so
// both must outlive it.
class Builder {
 public:
  Builder(Document& document, std::string_view text, std::string source,
          std::filesystem::path folder)
      : document(document), text(text), source(std::move(source)), folder(std::move(folder)) {
    // Records where each line begins: the text "a\nbc\nd" gives 0, 2 and 5. Offsets are added in
    // ascending order, as the binary search in LineAt needs.
    lineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        lineStarts.push_back(i + 1);
      }
    }
  }

  void Run() {
    pugi::xml_document xml;
    const pugi::xml_parse_result result =
        xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
      throw DocumentLoadError(source, LineAt(static_cast<size_t>(result.offset)),
                              result.description());
    }
    pugi::xml_node top = xml.document_element();
    if (!top) {
      throw DocumentLoadError(source, 1, "no root element");
    }
    // The top tag creates no element and its name isn't checked; its attributes go to the root the
    // document already has.
    ApplyAttributes(top, document.Root(), true);
    for (pugi::xml_node child : top.children()) {
      Build(child, document.Root());
    }
  }

 private:
  int LineAt(size_t offset) const {
    auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return static_cast<int>(it - lineStarts.begin());
  }
  int LineOf(const pugi::xml_node& node) const {
    return LineAt(static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug())));
  }

  void AddSheet(const pugi::xml_node& node) {
    const std::string src = node.attribute("src").as_string();
    if (src.empty()) {
      throw DocumentLoadError(source, LineOf(node), "<Style> without src");
    }
    // Joined as a filesystem path, so an absolute src replaces the folder.
    const std::filesystem::path path = folder / src;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      throw DocumentLoadError(source, LineOf(node), "style sheet '" + src + "' can't be read");
    }
    std::ostringstream content;
    content << in.rdbuf();
    // The sheet is named by its file name alone, without the folder.
    document.AddStyleSheet(StyleSheet::Parse(content.str(), path.filename().string()));
  }

  void Build(const pugi::xml_node& node, Element& parent) {
    // Text nodes are passed over here; ApplyAttributes reads an element's text.
    if (node.type() != pugi::node_element) {
      return;
    }
    const std::string_view tag = node.name();
    // Accepted at any depth, but the sheet applies to the whole document, and children of the tag
    // are ignored.
    if (tag == "Style") {
      AddSheet(node);
      return;
    }
    std::shared_ptr<Element> element = DocumentLoader::CreateElement(tag);
    if (!element) {
      throw DocumentLoadError(source, LineOf(node),
                              "unknown element type '" + std::string(tag) + "'");
    }
    // Comes before the element is added: without a document, changes just set dirty flags, and
    // attaching queues the element once.
    ApplyAttributes(node, *element, false);
    parent.Add(element);
    for (pugi::xml_node child : node.children()) {
      Build(child, *element);
    }
  }

  // `top` does no more than silence the warning about namespace declarations. A text or value
  // attribute wins over the text content of the element.
  void ApplyAttributes(const pugi::xml_node& node, Element& element, bool top) {
    auto* textElement = element.AsTextElement();
    bool textSet = false;
    for (pugi::xml_attribute attribute : node.attributes()) {
      const std::string_view key = attribute.name();
      const std::string value = attribute.as_string();
      if (key == "name") {
        element.SetName(value);
      } else if (key == "class") {
        std::istringstream classes(value);
        std::string c;
        while (classes >> c) {
          element.AddClass(c);
        }
      } else if (key == "style") {
        // The parser needs a sheet to work on, so a throwaway one is used; the declarations are
        // copied into the inline style. It is given the line of the element as its starting line.
        StyleSheet scratch(source);
        StyleSheetParser parser(scratch, value, LineOf(node));
        for (const StyleDeclaration& d : parser.ParseAllAsDeclarations()) {
          element.Style().Set(d.property, d.value);
        }
      } else if (key == "picking-mode") {
        // A value other than "Ignore" means Position, without a warning.
        element.SetPickingMode(value == "Ignore" ? PickingMode::Ignore : PickingMode::Position);
      } else if (key == "focusable") {
        // pugixml reads a boolean from the first character: 1, t, T, y and Y are true, so "on"
        // counts as false.
        element.SetFocusable(attribute.as_bool());
      } else if (key == "enabled") {
        element.SetEnabled(attribute.as_bool());
      } else if (key == "text" && textElement != nullptr) {
        textElement->SetText(value);
        textSet = true;
      } else if (key == "value" && dynamic_cast<TextField*>(&element) != nullptr) {
        static_cast<TextField&>(element).SetValueWithoutNotify(value);
        // Set even for an empty value, so value="" keeps the text content from being used.
        textSet = true;
      } else if (key == "value" && dynamic_cast<Toggle*>(&element) != nullptr) {
        static_cast<Toggle&>(element).SetValueWithoutNotify(attribute.as_bool());
      } else if (key == "multiline" && dynamic_cast<TextField*>(&element) != nullptr) {
        static_cast<TextField&>(element).SetMultiline(attribute.as_bool());
      } else if (!(top && key.starts_with("xmlns"))) {
        // A misspelled attribute doesn't stop the load. Known names end up here too when the
        // element type has no use for them, such as multiline on a Toggle.
        Log::Warning("{0}:{1}: unknown attribute '{2}' on {3}", source, LineOf(node),
                     std::string(key), std::string(node.name()));
      }
    }
    if (textElement != nullptr && !textSet) {
      // pugixml returns the first text child alone: with "Hi <Label/> there" inside, the text is
      // "Hi".
      const std::string_view content = Trim(node.text().get());
      if (!content.empty()) {
        if (auto* field = dynamic_cast<TextField*>(&element)) {
          field->SetValueWithoutNotify(std::string(content));
        } else {
          textElement->SetText(std::string(content));
        }
      }
    }
  }

  Document& document;
  std::string_view text;
  std::string source;
  std::filesystem::path folder;
  std::vector<size_t> lineStarts;
};

}  // namespace

// Names are case-sensitive. Each call makes a new element without a parent or document.
std::shared_ptr<Element> DocumentLoader::CreateElement(std::string_view typeName) {
  if (typeName == "VisualElement" || typeName == "Element") {
    return std::make_shared<Element>();
  }
  if (typeName == "Label") {
    return std::make_shared<Label>();
  }
  if (typeName == "Button") {
    return std::make_shared<Button>();
  }
  if (typeName == "TextField") {
    return std::make_shared<TextField>();
  }
  if (typeName == "Toggle") {
    return std::make_shared<Toggle>();
  }
  if (typeName == "ScrollView") {
    return std::make_shared<ScrollView>();
  }
  return nullptr;
}

void DocumentLoader::Load(Document& document, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw DocumentLoadError(path.string(), 0, "can't be read");
  }
  std::ostringstream content;
  content << in.rdbuf();
  // The file's own folder becomes the base for style sheet paths.
  LoadText(document, content.str(), path.string(), path.parent_path());
}

void DocumentLoader::LoadText(Document& document, std::string_view xml,
                              const std::string& sourceName, const std::filesystem::path& folder) {
  Builder(document, xml, sourceName, folder).Run();
}

}  // namespace platform
