/*
 * Keeps credentials in the desktop's secret service by turning each load, store and erase into a
 * blocking libsecret call made on the worker thread. Load waits for its job up to kLoadTimeout,
 * while Store and Erase only queue theirs and return, so a failure there shows up later. Entries
 * are matched on application, key and folder together. The three kinds of job share one
 * cancellable, which the destructor triggers after giving the queue a short time to drain.
 */
#include "platform/storage/LibsecretSecretStore.h"

#include <libsecret/secret.h>

#include "platform/log/Log.h"

namespace platform {

namespace {

constexpr std::chrono::milliseconds kShutdownWait{2000};

// Built once and shared by all calls. The attribute names here must match the name and value pairs
// passed to the lookup, store and clear calls; the null name ends the list.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "companion.Credential",
      SECRET_SCHEMA_NONE,
      {
          {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
  };
  return &schema;
}

// Logs and frees a failure; the message never carries the secret itself.
void Report(const char* what, const std::string& key, GError* error) {
  if (error != nullptr) {
    Log::Warning("Secret service: cannot {0} {1}: {2}", what, key, error->message);
    g_error_free(error);
  }
}

}  // namespace

void LibsecretSecretStore::CancellableRelease::operator()(GCancellable* cancellable) const {
  g_object_unref(cancellable);
}

LibsecretSecretStore::LibsecretSecretStore(std::string dataFolder, std::string applicationName)
    : application(std::move(applicationName)),
      folder(std::move(dataFolder)),
      shutdown(g_cancellable_new()) {}

LibsecretSecretStore::~LibsecretSecretStore() {
  if (!worker.Flush(kShutdownWait)) {
    Log::Warning("Secret service did not answer; unsaved credential changes are lost");
  }
  // Has to follow the wait, or pending writes would be cancelled before they had their chance.
  // Jobs still queued then fail quickly instead of blocking, which lets the worker's destructor
  // join.
  g_cancellable_cancel(shutdown.get());
}

bool LibsecretSecretStore::ServiceAvailable(std::chrono::milliseconds limit) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return false;
  }
  // Asking for the default collection also starts a service that the bus can activate.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
      "ReadAlias", g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
      static_cast<int>(limit.count()), nullptr, &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    g_clear_error(&error);
    return false;
  }
  const gchar* path = nullptr;
  // "&o" borrows the string from the reply, so path must be used before the reply is released.
  g_variant_get(reply, "(&o)", &path);
  // The service answers "/" when no collection carries the alias: it is running, but has no
  // default place to store anything.
  const bool hasDefault = path != nullptr && std::string(path) != "/";
  g_variant_unref(reply);
  return hasDefault;
}

std::optional<std::string> LibsecretSecretStore::Load(const std::string& key) {
  // The job holds its own copy of key because after a time-out it may still run when Load has
  // returned.
  auto found = worker.Call<std::optional<std::string>>(
      [this, key]() -> std::optional<std::string> {
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(Schema(), shutdown.get(), &error, "application",
                                                    application.c_str(), "key", key.c_str(),
                                                    "folder", folder.c_str(), nullptr);
        Report("read", key, error);
        // Null means either a failure, already logged, or simply no matching entry, which sets no
        // error.
        if (secret == nullptr) {
          return std::nullopt;
        }
        std::string value(secret);
        secret_password_free(secret);
        return value;
      },
      kLoadTimeout);
  // The outer optional is empty when the job timed out or threw; the inner one is empty when there
  // is no secret to return.
  if (!found) {
    Log::Warning("Secret service did not answer in time: {0}", key);
    return std::nullopt;
  }
  return *found;
}

void LibsecretSecretStore::Store(const std::string& key, const std::string& value) {
  worker.Post([this, key, value] {
    GError* error = nullptr;
    const std::string label = application + " " + key;
    secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                               shutdown.get(), &error, "application", application.c_str(), "key",
                               key.c_str(), "folder", folder.c_str(), nullptr);
    // Comes before Report, which frees the error whose message is read here.
    if (error != nullptr) {
      worker.RecordFailure(std::string("the secret service cannot store ") + key + ": " +
                           error->message);
    }
    Report("store", key, error);
  });
}

void LibsecretSecretStore::Erase(const std::string& key) {
  worker.Post([this, key] {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), shutdown.get(), &error, "application", application.c_str(),
                               "key", key.c_str(), "folder", folder.c_str(), nullptr);
    Report("erase", key, error);
  });
}

bool LibsecretSecretStore::Flush(std::chrono::milliseconds limit) {
  return worker.Flush(limit);
}

}  // namespace platform
