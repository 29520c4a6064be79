#pragma once

#include "devserver/Clock.h"
#include "devserver/Database.h"
#include "devserver/DevServerOptions.h"

namespace devserver {

// What every endpoint group works with.
struct ServerContext {
  Database& database;
  const Clock& clock;
  const DevServerOptions& options;
};

}  // namespace devserver
