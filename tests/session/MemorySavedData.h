#pragma once
// Saved data kept in a test's own string: `present` false means nothing is saved; `full`
// (when given) true makes every write fail as on a full disk.
#include <string>
#include <string_view>

#include "engine/platform/SavedData.h"

struct MemorySavedData : engine::SavedData {
    std::string* text;
    bool* present;
    const bool* full;

    MemorySavedData(std::string* t, bool* p, const bool* f = nullptr) : text(t), present(p), full(f) {}
    ReadResult Read(std::string& out, std::string&) override {
        if (!*present) return ReadResult::MISSING;
        out = *text;
        return ReadResult::OK;
    }
    bool Update(const Merge& merge, std::string& error) override {
        if (full && *full) {
            error = "cannot write memory: No space left on device";
            return false;
        }
        std::string next;
        if (!merge(*present ? ReadResult::OK : ReadResult::MISSING, *present ? *text : std::string(), next, error))
            return false;
        *text = next;
        *present = true;
        return true;
    }
    std::string Where() const override { return "memory"; }
};
