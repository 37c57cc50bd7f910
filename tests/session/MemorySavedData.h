#pragma once
// Saved data kept in a test's own string: `present` false means nothing is saved.
#include <string>
#include <string_view>

#include "engine/platform/SavedData.h"

struct MemorySavedData : engine::SavedData {
    std::string* text;
    bool* present;

    MemorySavedData(std::string* t, bool* p) : text(t), present(p) {}
    ReadResult Read(std::string& out, std::string&) override {
        if (!*present) return ReadResult::MISSING;
        out = *text;
        return ReadResult::OK;
    }
    bool Update(const Merge& merge, std::string& error) override {
        std::string next;
        if (!merge(*present ? ReadResult::OK : ReadResult::MISSING, *present ? *text : std::string(), next, error))
            return false;
        *text = next;
        *present = true;
        return true;
    }
    std::string Where() const override { return "memory"; }
};
