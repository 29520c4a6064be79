#pragma once

#include <filesystem>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/uitree/Document.h"

namespace platform {

// The UI document of a scene object: loaded from a file when the component is made, or built
// in code on an empty document. A file that fails to load is logged as an error and leaves an
// empty document, so the screen still finds a root.
class UIDocument : public Component {
 public:
  UIDocument();
  explicit UIDocument(const std::filesystem::path& source);

  Document& GetDocument() { return *document; }
  Element& RootElement() { return document->Root(); }
  // Whether the file loaded (true for a document built in code).
  bool Loaded() const { return loaded; }

 private:
  std::unique_ptr<Document> document;
  bool loaded = true;
};

}  // namespace platform
