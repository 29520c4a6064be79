#pragma once

#include <stdexcept>

namespace shell {

// A command the driver refuses. Its message is the answer's "error"; a command is checked
// before it acts, so a refused one has changed nothing.
class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace shell
