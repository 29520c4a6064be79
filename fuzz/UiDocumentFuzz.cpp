// UI documents of any text: loaded whole (elements, attributes, inline styles), then styled, laid
// out and tapped once. A document may be refused only with DocumentLoadError. Style sheets it names
// are looked for in a folder that does not exist.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuietLog.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/DocumentLoadError.h"
#include "platform/uitree/DocumentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Document document("fuzz.uxml");
  try {
    platform::DocumentLoader::LoadText(document, text, "fuzz.uxml", "/nonexistent-fuzz-folder");
  } catch (const platform::DocumentLoadError&) {
    return 0;
  }
  document.SetSize(390, 844);
  document.RefreshStyles();
  document.RefreshLayout();
  document.Tap(195, 422);
  return 0;
}
