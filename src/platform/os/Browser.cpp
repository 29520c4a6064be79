#include "platform/os/Browser.h"

#include "platform/log/Log.h"
#include "platform/os/BrowserUrl.h"

namespace platform {

void Browser::OpenUrl(const std::string& url) {
  if (const auto problem = BrowserUrl::Problem(url)) {
    // The address itself stays out of the log: it may be anything, a credential included.
    Log::Warning("Browser: an address was not opened: {0}", *problem);
    return;
  }
  opened.push_back(url);
  Launch(url);
}

}  // namespace platform
