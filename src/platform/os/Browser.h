#pragma once

#include <string>
#include <vector>

namespace platform {

// Opens web addresses in the system browser. Only addresses BrowserUrl allows are opened (the
// others are logged and dropped); the address goes to the browser as data, never through a
// shell. Headless, it only records what was opened; a desktop browser overrides Launch.
class Browser {
 public:
  virtual ~Browser() = default;
  void OpenUrl(const std::string& url);
  const std::vector<std::string>& Opened() const { return opened; }

 protected:
  virtual void Launch(const std::string&) {}

 private:
  std::vector<std::string> opened;
};

}  // namespace platform
