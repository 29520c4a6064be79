// Style sheets and style attributes of any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuietLog.h"
#include "platform/uitree/StyleSheet.h"
#include "platform/uitree/StyleSheetParser.h"

// The same text is parsed as a whole sheet, then as bare declarations into a separate sheet;
// nothing is caught, so an exception from either ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)platform::StyleSheet::Parse(text, "fuzz.css");
  platform::StyleSheet attributes("fuzz-inline");
  (void)platform::StyleSheetParser(attributes, text).ParseAllAsDeclarations();
  return 0;
}
