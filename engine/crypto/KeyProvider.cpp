/*
 * Finds or makes the key of one data folder, trying an existing key file, then the desktop secret
 * store, then a new key file. installationKey decides the order; fromSecretService runs
 * lookUpOrCreate on a detached thread and waits a limited time for it. The two threads meet only
 * in a shared ServiceCall, whose mutex guards the result. A marker file left after a success keeps
 * later runs from making a second key while the store is away.
 */
#include "engine/crypto/KeyProvider.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/crypto/SecretBox.h"
#include "engine/platform/AppIdentity.h"

namespace engine::crypto {

namespace {

// A caller of installationKey can be blocked this long, 1.5 seconds, when a bus is there but the
// store stays silent.
constexpr auto kServiceTimeout = std::chrono::milliseconds(1500);

/// The schema of the application's keys, "NAME.StoreKey": made once, from the name the app set.
const SecretSchema* keySchema() {
    // The schema keeps only a pointer into this string, so both are static and the string comes
    // first. It is built once, so the app name has to be set before the first call.
    static const std::string name = AppIdentity::name() + ".StoreKey";
    static const SecretSchema schema = {
        name.c_str(),
        SECRET_SCHEMA_NONE,
        {{"data-folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

std::optional<SecretKey> keyFromBase64(const char* text) {
    std::array<std::uint8_t, SecretKey::kSize> bytes{};
    std::size_t size = 0;
    // Decoding fails on stray characters or on more than 32 bytes; a shorter text decodes but
    // leaves size below 32, which the check below turns away.
    const bool decoded = sodium_base642bin(bytes.data(), bytes.size(), text, std::strlen(text), nullptr, &size,
                                           nullptr, sodium_base64_VARIANT_ORIGINAL) == 0;
    std::optional<SecretKey> key;
    if (decoded && size == SecretKey::kSize) key = SecretKey::fromBytes(bytes);
    sodium_memzero(bytes.data(), bytes.size());
    return key;
}

/// What the secret-store worker hands back.
struct ServiceCall {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::optional<SecretKey> key;
    std::string error;
    // Both threads hold the ServiceCall through a shared_ptr, so the cancellable is released only
    // after the last of them lets go.
    GCancellable* cancellable = g_cancellable_new();
    ~ServiceCall() { g_object_unref(cancellable); }
};

std::string takeError(GError* error, const char* fallback) {
    // The message is copied before the GError that owns it is freed.
    std::string text = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    return text;
}

/// Looks the installation's key up in the secret store, storing a new one when there is none.
/// Runs on its own thread so that the caller can give up on a store that does not answer.
void lookUpOrCreate(const std::shared_ptr<ServiceCall>& call, const std::string& folder) {
    std::optional<SecretKey> key;
    std::string error;
    GError* lookupError = nullptr;
    gchar* const stored = secret_password_lookup_sync(keySchema(), call->cancellable, &lookupError, "data-folder",
                                                      folder.c_str(), nullptr);
    if (stored) {
        key = keyFromBase64(stored);
        secret_password_free(stored);
        // A damaged entry is reported, not replaced: a new key could not open records sealed with
        // the old one.
        if (!key) error = "the secret store holds a damaged key for " + folder;
    } else if (lookupError) {
        error = "secret store lookup failed: " + takeError(lookupError, "unknown error");
    } else if (cryptoReady()) {
        const SecretKey fresh = SecretKey::random();
        // The length counts the closing zero: 32 bytes give 44 Base64 characters, so text holds
        // 45.
        std::string text(sodium_base64_encoded_len(SecretKey::kSize, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(text.data(), text.size(), fresh.bytes().data(), SecretKey::kSize,
                          sodium_base64_VARIANT_ORIGINAL);
        GError* storeError = nullptr;
        const std::string label = AppIdentity::name() + " settings key (" + folder + ")";
        if (secret_password_store_sync(keySchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(),
                                       call->cancellable, &storeError, "data-folder", folder.c_str(), nullptr))
            key = fresh;
        else
            error = "secret store refused the key: " + takeError(storeError, "unknown error");
        sodium_memzero(text.data(), text.size());
    } else {
        error = "libsodium could not start";
    }

    // The slow store calls ran without the lock. Holding it there would keep the waiting caller
    // from returning at its time-out, since wait_for takes the mutex again.
    const std::lock_guard lock(call->mutex);
    call->key = std::move(key);
    call->error = std::move(error);
    call->done = true;
    call->finished.notify_all();
}

KeyResult fromSecretService(const std::filesystem::path& folder) {
    auto call = std::make_shared<ServiceCall>();
    // The worker owns its share of the call: if the store never answers, it is left to finish
    // on its own while the game goes on without it.
    std::thread(lookUpOrCreate, call, folder.string()).detach();

    std::unique_lock lock(call->mutex);
    if (!call->finished.wait_for(lock, kServiceTimeout, [&] { return call->done; })) {
        g_cancellable_cancel(call->cancellable);
        return KeyResult{std::nullopt, KeySource::None, "the secret store did not answer in time"};
    }
    if (!call->key) return KeyResult{std::nullopt, KeySource::None, call->error};
    return KeyResult{call->key, KeySource::SecretService, {}};
}

}  // namespace

bool sessionBusReachable() {
    const char* const address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::error_code error;
    if (!address || address[0] == '\0') {
        const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
        return runtime && runtime[0] == '/' && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
    }
    // "unix:path=/run/user/1000/bus[,guid=...]": check the socket before GLib tries it.
    const std::string_view text = address;
    constexpr std::string_view kPath = "unix:path=";
    if (text.starts_with(kPath)) {
        const std::string_view rest = text.substr(kPath.size());
        // For "/run/user/1000/bus,guid=ab" find gives 18, which leaves the path alone; with no
        // comma it gives npos and substr keeps the whole rest.
        const std::string path(rest.substr(0, rest.find(',')));
        return std::filesystem::exists(path, error);
    }
    return true;  // another transport: let the time-out decide
}

KeyResult installationKey(const std::filesystem::path& dataFolder) {
    const std::filesystem::path keyFile = dataFolder / kKeyFileName;
    const std::filesystem::path marker = dataFolder / kSecretStoreMarker;
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link at this path counts as a key
    // file and goes to keyFromFile.
    if (std::filesystem::exists(std::filesystem::symlink_status(keyFile, error))) return keyFromFile(keyFile);
    if (!std::filesystem::exists(dataFolder, error)) {
        std::filesystem::create_directories(dataFolder, error);
        if (error) return KeyResult{std::nullopt, KeySource::None,
                                    "cannot create " + dataFolder.string() + ": " + error.message()};
        std::filesystem::permissions(dataFolder, std::filesystem::perms::owner_all, error);
    }

    std::string serviceError;
    if (sessionBusReachable()) {
        KeyResult fromService = fromSecretService(dataFolder);
        if (fromService.key) {
            // Only the marker's presence is tested, not its content.
            if (!std::filesystem::exists(marker, error)) std::ofstream(marker).put('\n');
            return fromService;
        }
        serviceError = fromService.error;
    }
    // Without the marker, a failed store falls through to the key file; once made, that file wins
    // on later calls.
    if (std::filesystem::exists(marker, error))
        return KeyResult{std::nullopt, KeySource::None,
                         "the key for " + dataFolder.string() + " is held by the system secret store, which is not " +
                             "reachable now" + (serviceError.empty() ? "" : " (" + serviceError + ")")};
    return keyFromFile(keyFile);
}

}  // namespace engine::crypto
