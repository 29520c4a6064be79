#pragma once

#include "platform/log/Logger.h"

// The parsers log what they drop; a fuzzer runs them millions of times, so the lines stay quiet
// (they still pass the logger, with its redaction).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Logger::Instance().SetStderrEnabled(false);
  return 0;
}
