#pragma once

#include <string>
#include <vector>

namespace platform {

// Opens web addresses in the system browser. The address goes to the browser as data, never
// through a shell. Headless, it only records what was opened.
class Browser {
 public:
  virtual ~Browser() = default;
  virtual void OpenUrl(const std::string& url) { opened.push_back(url); }
  const std::vector<std::string>& Opened() const { return opened; }

 private:
  std::vector<std::string> opened;
};

}  // namespace platform
