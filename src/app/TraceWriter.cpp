/*
 * Turns a snapshot into one JSON object, appended to the caller's string. AppendTraceLine opens
 * the object and fixes the field order; Put picks the format from the value's type, and
 * AppendField writes the name and any comma before it. No helper tracks nesting: the last
 * character written tells whether a field is the first in its object.
 */
#include "app/TraceWriter.h"

#include <cmath>
#include <cstdio>

namespace {

void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) value = 0;   // JSON has no NaN or infinity
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(value));
    out += buf;
}

// Needs a non-empty `out`, since it reads the last character. A text value ending in a brace
// cannot suppress the comma, because its closing quote comes after it.
void AppendField(std::string& out, const char* name) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += name;
    out += "\":";
}

// One "name":value pair per call, the value written by its type.
void Put(std::string& out, const char* name, std::string_view text) {
    AppendField(out, name);
    AppendString(out, text);
}
void Put(std::string& out, const char* name, float value) {
    AppendField(out, name);
    AppendFloat(out, value);
}
void Put(std::string& out, const char* name, long long value) {
    AppendField(out, name);
    out += std::to_string(value);
}
// Without this overload an int argument would be ambiguous between float and long long.
void Put(std::string& out, const char* name, int value) { Put(out, name, static_cast<long long>(value)); }

// `member` chooses the one field that differs: slot for members, hp for enemies.
void AppendActors(std::string& out, const char* name, const std::vector<TraceActor>& actors, bool member) {
    AppendField(out, name);
    out += '[';
    for (std::size_t i = 0; i < actors.size(); ++i) {
        if (i) out += ',';
        const TraceActor& actor = actors[i];
        out += '{';
        Put(out, "state", actor.state);
        if (member)
            Put(out, "slot", actor.slot);
        else
            Put(out, "hp", actor.hp);
        Put(out, "x", actor.x);
        Put(out, "y", actor.y);
        Put(out, "z", actor.z);
        out += '}';
    }
    out += ']';
}

}  // namespace

void AppendTraceLine(const TraceSnapshot& s, std::string& out) {
    out += '{';
    // The cast picks an overload; an unsigned 64-bit value matches none of them exactly.
    Put(out, "step", static_cast<long long>(s.step));
    Put(out, "phase", s.phase);
    Put(out, "phase_cnt", s.phase_cnt);
    Put(out, "center_t", s.center_t);
    Put(out, "steer_x", s.steer_x);
    Put(out, "map_index", s.map_index);
    Put(out, "live", s.live);
    Put(out, "boss_hp", s.boss_hp);
    Put(out, "boss_hp_max", s.boss_hp_max);
    Put(out, "boss_step", s.boss_step);
    Put(out, "fog_near", s.fog_near);
    Put(out, "fog_far", s.fog_far);
    Put(out, "banner", s.banner);
    AppendActors(out, "members", s.members, true);
    AppendActors(out, "enemies", s.enemies, false);
    // The key is written in either case, so readers tell a missing boss by null and not by an
    // absent field.
    AppendField(out, "boss");
    if (s.has_boss) {
        out += '{';
        Put(out, "state", s.boss_state);
        out += '}';
    } else {
        out += "null";
    }
    Put(out, "spears_flying", s.spears_flying);
    out += '}';
}
