/*
 * Gives the component a document in either constructor: a DocumentLoadError is caught and answered
 * with an empty document, while other exceptions pass on to the caller.
 */
#include "platform/uitree/UIDocument.h"

#include "platform/log/Log.h"
#include "platform/uitree/DocumentLoadError.h"

namespace platform {

UIDocument::UIDocument() : document(std::make_unique<Document>()) {}

UIDocument::UIDocument(const std::filesystem::path& source) {
  try {
    document = Document::LoadFile(source);
  } catch (const DocumentLoadError& e) {
    Log::Error("UI document failed to load: {0}", e.what());
    document = std::make_unique<Document>(source.string());
    loaded = false;
  }
}

}  // namespace platform
