#pragma once

#include "devserver/Clock.h"
#include "devserver/Database.h"
#include "devserver/DevServerOptions.h"
#include "devserver/ServerLog.h"

namespace devserver {

// What every endpoint group works with.
struct ServerContext {
  Database& database;
  const Clock& clock;
  const DevServerOptions& options;
  ServerLog& log;
};

}  // namespace devserver
