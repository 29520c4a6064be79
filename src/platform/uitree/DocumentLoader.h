#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Document;
class Element;

// Builds a document from XML: the top element holds the tree; each element's tag is its type
// (VisualElement, Label, Button, TextField, Toggle, ScrollView) with attributes `name`,
// `class` (space-separated), `text` (or the element's text content), `value`, `multiline`,
// `style` (inline declarations), `picking-mode` ("Position" or "Ignore"), `focusable` and
// `enabled`. <Style src="file.css"/> adds a style sheet, relative to the document's folder.
class DocumentLoader {
 public:
  // Throws DocumentLoadError naming the file and line: malformed XML, an unknown element type,
  // a style sheet that can't be read.
  static void Load(Document& document, const std::filesystem::path& path);
  static void LoadText(Document& document, std::string_view xml, const std::string& sourceName,
                       const std::filesystem::path& folder);
  // An element of a type name, or null for a name that isn't one.
  static std::shared_ptr<Element> CreateElement(std::string_view typeName);
};

}  // namespace platform
