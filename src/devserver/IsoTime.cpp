/*
 * Formats a count of milliseconds as UTC date and time by splitting it into a calendar day and the
 * time since that midnight.
 */
#include "devserver/IsoTime.h"

#include <chrono>
#include <cstdio>

namespace devserver {

std::string IsoTime::FromMilliseconds(int64_t milliseconds) {
  using namespace std::chrono;
  const sys_time<std::chrono::milliseconds> time{std::chrono::milliseconds(milliseconds)};
  // Rounds down, not towards zero: -1 ms falls on 1969-12-31 and leaves 23:59:59.999.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                int(clock.minutes().count()), int(clock.seconds().count()),
                int(clock.subseconds().count()));
  return text;
}

}  // namespace devserver
