// Saved data in the browser: one entry of the page's local storage. Storage can be missing
// or refuse access (private modes, blocked cookies, a full quota): each such case is a
// failure with a reason, never an exception reaching the page.
#ifdef SPEAR_WEB
#include <emscripten/emscripten.h>

#include <string>

#include "engine/platform/SavedData.h"

namespace engine {
namespace {

constexpr int kMaxBytes = 64 * 1024;

// The entry's UTF-8 bytes into `out` (at most `capacity` - 1 and a terminator). Returns the
// entry's full length, -1 when there is no entry, -2 on failure with the reason in `out`.
EM_JS(int, StorageGet, (const char* key, char* out, int capacity), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return -1;
        stringToUTF8(value, out, capacity);
        return lengthBytesUTF8(value);
    } catch (e) {
        stringToUTF8(e && e.name ? e.name : String(e), out, capacity);
        return -2;
    }
});

// A null value removes the entry. Returns 0, or -2 with the reason in `out`.
EM_JS(int, StoragePut, (const char* key, const char* value, char* out, int capacity), {
    try {
        const name = UTF8ToString(key);
        if (value === 0) window.localStorage.removeItem(name);
        else window.localStorage.setItem(name, UTF8ToString(value));
        return 0;
    } catch (e) {
        stringToUTF8(e && e.name ? e.name : String(e), out, capacity);
        return -2;
    }
});

// Tells the page, once, that this browser keeps no progress (storage full, blocked or private),
// so that the player is told; the log line says why. Quoted names: the closure compiler
// renames the others, and the page reads these.
EM_JS(void, TellPageStorageRefused, (const char* reason), {
    if (Module["storageRefused"]) return;
    Module["storageRefused"] = UTF8ToString(reason);
    if (Module["onStorageRefused"]) Module["onStorageRefused"](Module["storageRefused"]);
});

class BrowserSavedData : public SavedData {
public:
    explicit BrowserSavedData(std::string key) : key_(std::move(key)) {}

    ReadResult Read(std::string& text, std::string& error) override {
        std::string buffer(kMaxBytes + 1, '\0');
        const int n = StorageGet(key_.c_str(), buffer.data(), kMaxBytes + 1);
        if (n == -1) return ReadResult::MISSING;
        if (n < 0) {
            error = "cannot read local storage " + key_ + ": " + buffer.c_str();
            TellPageStorageRefused(buffer.c_str());
            return ReadResult::FAILED;
        }
        if (n > kMaxBytes) {
            error = "local storage " + key_ + " is larger than a save can be";
            return ReadResult::FAILED;
        }
        buffer.resize(static_cast<std::size_t>(n));
        text = std::move(buffer);
        return ReadResult::OK;
    }

    // Read, merge and write within one call: one task of the page, so no other script of
    // the page (and no other tab's write, which arrives as a later task) comes in between.
    bool Update(const Merge& merge, std::string& error) override {
        std::string current, next;
        const ReadResult read = Read(current, error);
        if (read == ReadResult::FAILED) return false;
        if (!merge(read, current, next, error)) return false;
        return Put(next.c_str(), error);
    }

    std::string Where() const override { return "local storage " + key_; }

private:
    bool Put(const char* value, std::string& error) {
        char reason[256] = {};
        if (StoragePut(key_.c_str(), value, reason, sizeof reason) == 0) return true;
        error = "cannot write local storage " + key_ + ": " + reason;
        TellPageStorageRefused(reason);
        return false;
    }

    std::string key_;
};

}  // namespace

std::unique_ptr<SavedData> MakeBrowserSavedData(std::string key) {
    return std::make_unique<BrowserSavedData>(std::move(key));
}

}  // namespace engine
#endif  // SPEAR_WEB
