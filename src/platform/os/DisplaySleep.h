/*
 * Stores the requested sleep timeout; since the field is private, an override must call the base
 * setter to keep GetSleepTimeout current.
 */
#pragma once

namespace platform {

enum class SleepTimeout { SystemSetting, Never };

// The display's sleep behaviour.
class DisplaySleep {
 public:
  virtual ~DisplaySleep() = default;
  virtual void SetSleepTimeout(SleepTimeout value) { timeout = value; }
  SleepTimeout GetSleepTimeout() const { return timeout; }

 private:
  SleepTimeout timeout = SleepTimeout::SystemSetting;
};

}  // namespace platform
