#include "engine/secrets/keyring.h"

#include <libsecret/secret.h>

#include <fmt/format.h>

#include <mutex>
#include <type_traits>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::engine {

namespace {

constexpr size_t kMaxNameChars = 255;
// Long enough to type the keyring's password into an unlock prompt, short enough that a
// prompt nobody sees does not stop the program for good.
constexpr unsigned kCallTimeoutSeconds = 20;
constexpr std::string_view kProbeKey = "quillmere-probe/does-not-exist";

// Entries carry the service and the key as attributes, so that other tools of the
// Secret Service (secret-tool) find them by the same two texts.
const SecretSchema kSchema = {
    "org.quillmere.Secret",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// libsecret's calls run one at a time on one private main context, so that callers on
// any thread never depend on a main loop of their own.
std::mutex& call_lock() {
  static std::mutex lock;
  return lock;
}

GMainContext* call_context() {
  static GMainContext* context = g_main_context_new();
  return context;
}

// The service connection, made once and kept for the process; a failed attempt is not
// kept, so a keyring started later is found by the next call.
SecretService* g_service = nullptr;

std::string take_error(GError* error, std::string_view fallback) {
  if (error == nullptr) return std::string(fallback);
  std::string text = base::to_valid_utf8(error->message != nullptr ? error->message : "");
  const bool timed_out = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  g_error_free(error);
  if (timed_out) {
    return fmt::format("the keyring did not answer within {} seconds", kCallTimeoutSeconds);
  }
  return text.empty() ? std::string(fallback) : text;
}

gboolean cancel_call(gpointer cancellable) {
  g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
  return G_SOURCE_REMOVE;
}

void keep_result(GObject*, GAsyncResult* result, gpointer slot) {
  *static_cast<GAsyncResult**>(slot) = static_cast<GAsyncResult*>(g_object_ref(result));
}

// Starts an asynchronous libsecret call with `start(cancellable, callback, slot)`, runs
// the private context until it answers or the time limit cancels it, and hands the
// result to `finish`. Call with call_lock() held.
template <class Start, class Finish>
auto run_call(Start&& start, Finish&& finish) {
  GMainContext* context = call_context();
  g_main_context_push_thread_default(context);
  GCancellable* cancellable = g_cancellable_new();
  GSource* timer = g_timeout_source_new_seconds(kCallTimeoutSeconds);
  g_source_set_callback(timer, &cancel_call, cancellable, nullptr);
  g_source_attach(timer, context);
  GAsyncResult* result = nullptr;
  start(cancellable, &keep_result, &result);
  while (result == nullptr) g_main_context_iteration(context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
  auto answer = finish(result);
  g_object_unref(result);
  g_object_unref(cancellable);
  g_main_context_pop_thread_default(context);
  return answer;
}

std::expected<SecretService*, std::string> service_locked() {
  if (g_service != nullptr) return g_service;
  GError* error = nullptr;
  SecretService* service =
      run_call([](GCancellable* c, GAsyncReadyCallback cb,
                  gpointer slot) { secret_service_get(SECRET_SERVICE_NONE, c, cb, slot); },
               [&](GAsyncResult* result) { return secret_service_get_finish(result, &error); });
  if (service == nullptr) {
    return std::unexpected("no credential store: " +
                           take_error(error, "the Secret Service cannot be reached"));
  }
  g_service = service;
  return service;
}

// The attributes of an entry; free with g_hash_table_unref.
GHashTable* attributes_of(const KeyringEntry& entry) {
  GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>("service"),
                      const_cast<char*>(entry.service.c_str()));
  g_hash_table_insert(attributes, const_cast<char*>("key"), const_cast<char*>(entry.key.c_str()));
  return attributes;
}

bool valid_name(std::string_view name) {
  return base::count_scalars(name) <= kMaxNameChars;
}

bool has_control(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (base::is_control(base::decode_utf8(text, pos))) return true;
  }
  return false;
}

// Runs `call(service, attributes)` for the entry of the key with call_lock() held; the
// key's or the connection's error instead when there is one.
template <class Call>
std::invoke_result_t<Call, SecretService*, GHashTable*> on_entry(const Keyring& keyring,
                                                                 std::string_view key,
                                                                 Call&& call) {
  auto entry = keyring_entry(keyring.service, key);
  if (!entry) return std::unexpected(std::move(entry.error()));
  std::lock_guard<std::mutex> hold(call_lock());
  auto service = service_locked();
  if (!service) return std::unexpected(std::move(service.error()));
  GHashTable* attributes = attributes_of(*entry);
  auto answer = call(*service, attributes);
  g_hash_table_unref(attributes);
  return answer;
}

}  // namespace

std::expected<KeyringEntry, std::string> keyring_entry(std::string_view service,
                                                       std::string_view key) {
  if (key.empty() || !valid_name(key) || has_control(key) || !base::is_valid_utf8(key)) {
    return std::unexpected("invalid keychain key");
  }
  return KeyringEntry{std::string(service), std::string(key)};
}

std::expected<Keyring, std::string> open_keyring(std::string_view service) {
  if (base::trim_white_space(service).empty() || !valid_name(service) ||
      !base::is_valid_utf8(service)) {
    return std::unexpected("invalid keychain service name");
  }
  {
    std::lock_guard<std::mutex> hold(call_lock());
    if (auto connected = service_locked(); !connected) {
      return std::unexpected(std::move(connected.error()));
    }
  }
  Keyring keyring{std::string(service)};
  if (auto probe = keyring_get(keyring, kProbeKey); !probe) {
    return std::unexpected(std::move(probe.error()));
  }
  return keyring;
}

std::expected<std::optional<std::string>, std::string> keyring_get(const Keyring& keyring,
                                                                   std::string_view key) {
  using Answer = std::expected<std::optional<std::string>, std::string>;
  return on_entry(keyring, key, [](SecretService* service, GHashTable* attributes) -> Answer {
    GError* error = nullptr;
    SecretValue* value = run_call(
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer slot) {
          secret_service_lookup(service, &kSchema, attributes, c, cb, slot);
        },
        [&](GAsyncResult* result) {
          return secret_service_lookup_finish(service, result, &error);
        });
    if (error != nullptr) return std::unexpected(take_error(error, "the keyring failed"));
    if (value == nullptr) return std::optional<std::string>();
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string secret = base::to_valid_utf8(std::string_view(bytes, length));
    secret_value_unref(value);
    return std::optional<std::string>(std::move(secret));
  });
}

std::expected<void, std::string> keyring_set(const Keyring& keyring, std::string_view key,
                                             std::string_view secret) {
  using Answer = std::expected<void, std::string>;
  return on_entry(keyring, key, [&](SecretService* service, GHashTable* attributes) -> Answer {
    SecretValue* value =
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    const std::string label = fmt::format("{}: {}", keyring.service, key);
    GError* error = nullptr;
    const gboolean stored = run_call(
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer slot) {
          secret_service_store(service, &kSchema, attributes, nullptr, label.c_str(), value, c, cb,
                               slot);
        },
        [&](GAsyncResult* result) { return secret_service_store_finish(service, result, &error); });
    secret_value_unref(value);
    if (!stored) {
      return std::unexpected(take_error(error, "the keyring did not store the secret"));
    }
    return {};
  });
}

std::expected<void, std::string> keyring_delete(const Keyring& keyring, std::string_view key) {
  using Answer = std::expected<void, std::string>;
  return on_entry(keyring, key, [](SecretService* service, GHashTable* attributes) -> Answer {
    GError* error = nullptr;
    run_call(
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer slot) {
          secret_service_clear(service, &kSchema, attributes, c, cb, slot);
        },
        [&](GAsyncResult* result) { return secret_service_clear_finish(service, result, &error); });
    // FALSE without an error means there was nothing to delete.
    if (error != nullptr) {
      return std::unexpected(take_error(error, "the keyring failed"));
    }
    return {};
  });
}

std::string_view keyring_name() {
  return "Secret Service keyring";
}

}  // namespace qm::engine
