#include "app/TraceWriter.h"

#include <cmath>
#include <cstdio>

namespace {

void AppendString(std::string& out, const std::string& text) {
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

void AppendField(std::string& out, const char* name) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += name;
    out += "\":";
}

void AppendActor(std::string& out, const TraceActor& actor, bool member) {
    out += '{';
    AppendField(out, "state");
    AppendString(out, actor.state);
    if (member) {
        AppendField(out, "slot");
        out += std::to_string(actor.slot);
    } else {
        AppendField(out, "hp");
        out += std::to_string(actor.hp);
    }
    AppendField(out, "x");
    AppendFloat(out, actor.x);
    AppendField(out, "y");
    AppendFloat(out, actor.y);
    AppendField(out, "z");
    AppendFloat(out, actor.z);
    out += '}';
}

void AppendActors(std::string& out, const std::vector<TraceActor>& actors, bool member) {
    out += '[';
    for (std::size_t i = 0; i < actors.size(); ++i) {
        if (i) out += ',';
        AppendActor(out, actors[i], member);
    }
    out += ']';
}

}  // namespace

void AppendTraceLine(const TraceSnapshot& s, std::string& out) {
    out += '{';
    AppendField(out, "step");
    out += std::to_string(s.step);
    AppendField(out, "phase");
    AppendString(out, s.phase);
    AppendField(out, "phase_cnt");
    out += std::to_string(s.phase_cnt);
    AppendField(out, "center_t");
    AppendFloat(out, s.center_t);
    AppendField(out, "steer_x");
    AppendFloat(out, s.steer_x);
    AppendField(out, "map_index");
    out += std::to_string(s.map_index);
    AppendField(out, "live");
    out += std::to_string(s.live);
    AppendField(out, "boss_hp");
    out += std::to_string(s.boss_hp);
    AppendField(out, "boss_hp_max");
    out += std::to_string(s.boss_hp_max);
    AppendField(out, "boss_step");
    out += std::to_string(s.boss_step);
    AppendField(out, "fog_near");
    AppendFloat(out, s.fog_near);
    AppendField(out, "fog_far");
    AppendFloat(out, s.fog_far);
    AppendField(out, "banner");
    AppendString(out, s.banner);
    AppendField(out, "members");
    AppendActors(out, s.members, true);
    AppendField(out, "enemies");
    AppendActors(out, s.enemies, false);
    AppendField(out, "boss");
    if (s.has_boss) {
        out += "{\"state\":";
        AppendString(out, s.boss_state);
        out += '}';
    } else {
        out += "null";
    }
    AppendField(out, "spears_flying");
    out += std::to_string(s.spears_flying);
    out += '}';
}
