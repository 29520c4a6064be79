#pragma once

#include <string>

namespace platform {

// One opening of the on-screen keyboard, as the app polls it.
class KeyboardHandle {
 public:
  enum class Status { Visible, Done, Canceled, LostFocus };

  Status GetStatus() const { return status; }
  const std::string& Text() const { return text; }
  bool Active() const { return status == Status::Visible; }

  void SetText(std::string value) { text = std::move(value); }
  void Finish(Status value) { status = value; }

 private:
  Status status = Status::Visible;
  std::string text;
};

}  // namespace platform
