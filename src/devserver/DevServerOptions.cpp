/*
 * Supplies the invitation codes used when the embedder sets none.
 */
#include "devserver/DevServerOptions.h"

namespace devserver {

std::vector<std::string> DevServerOptions::DefaultInvitationCodes() {
  return {"COMPANION1", "COMPANION2", "COMPANION3", "COMPANION4", "COMPANION5"};
}

}  // namespace devserver
