/*
 * Turns JSON text into a JsonValue tree and copies values from that tree into typed fields.
 * ParseJson runs nlohmann's event parser over the text, and JsonBuilder's callbacks hang each
 * value on the container at the top of a stack. The caller's document is replaced only after the
 * whole text has parsed. The Read overloads then check a value's kind and range, leaving the
 * reason for a refusal in the Failure they share with the header's templates, which add the path
 * as they unwind. Finish joins path and reason into one message.
 */
#include "engine/assets/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

const JsonValue* JsonValue::Find(std::string_view key) const {
    // Searched from the back so that the last duplicate wins: in {"a":1,"a":2}, "a" finds 2.
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

const char* JsonValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::NUL: return "null";
        case Kind::BOOL: return "boolean";
        case Kind::INT: return "integer";
        case Kind::FLOAT: return "number";
        case Kind::STRING: return "text";
        case Kind::ARRAY: return "list";
        case Kind::OBJECT: return "object";
    }
    return "?";
}

namespace {

// One line, printable: parser messages quote the input they stopped at.
std::string OneLine(std::string_view text) {
    std::string line(text);
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
    // and would be blanked too.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return line;
}

}  // namespace

// Builds the tree straight from parser events, so nlohmann's own DOM is never made, and
// refuses nesting beyond kMaxJsonDepth.
class JsonBuilder {
public:
    using json = nlohmann::json;

    explicit JsonBuilder(JsonValue& root) : root_(root) {}

    bool null() { return Add(JsonValue::Kind::NUL) != nullptr; }
    bool boolean(bool value) {
        Add(JsonValue::Kind::BOOL)->b_value_ = value;
        return true;
    }
    bool number_integer(json::number_integer_t value) {
        Add(JsonValue::Kind::INT)->int_ = value;
        return true;
    }
    bool number_unsigned(json::number_unsigned_t value) {
        // The parser reports non-negative integer literals here, so 7 becomes an INT as well.
        // 9223372036854775807 is the last that fits; 9223372036854775808 becomes a FLOAT and may
        // lose digits as it grows.
        if (value <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            Add(JsonValue::Kind::INT)->int_ = static_cast<std::int64_t>(value);
        } else {
            Add(JsonValue::Kind::FLOAT)->float_ = static_cast<double>(value);
        }
        return true;
    }
    bool number_float(json::number_float_t value, const json::string_t&) {
        Add(JsonValue::Kind::FLOAT)->float_ = value;
        return true;
    }
    bool string(json::string_t& value) {
        Add(JsonValue::Kind::STRING)->text_ = std::move(value);
        return true;
    }
    bool binary(json::binary_t&) { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return Open(JsonValue::Kind::OBJECT); }
    bool key(json::string_t& name) {
        // Kept until the member's value arrives. Add moves it out even for a container, so in
        // {"a":{"b":1}} "a" is used before "b" overwrites it.
        key_ = std::move(name);
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(JsonValue::Kind::ARRAY); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // Drops the library's "[json.exception...] " prefix, leaving only the readable part of the
        // message.
        std::string_view what = ex.what();
        if (const auto end = what.find("] "); what.starts_with("[json.exception") && end != what.npos)
            what.remove_prefix(end + 2);
        return Fail(what);
    }

    const std::string& Error() const { return error_; }

private:
    JsonValue* Add(JsonValue::Kind kind) {
        // The value goes to the root when no container is open, else to the end of the innermost
        // one. Growing that vector may move its elements, but those are closed children, so no
        // pointer on the stack dangles.
        JsonValue* v = nullptr;
        if (stack_.empty()) {
            v = &root_;
        } else if (stack_.back()->kind_ == JsonValue::Kind::ARRAY) {
            v = &stack_.back()->items_.emplace_back();
        } else {
            v = &stack_.back()->members_.emplace_back(std::move(key_), JsonValue{}).second;
        }
        v->kind_ = kind;
        return v;
    }
    bool Open(JsonValue::Kind kind) {
        // Checked before Add: with 256 containers open, a 257th is refused and nothing is attached
        // for it. Plain values inside the 256th still pass.
        if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) return Fail("nested too deeply");
        stack_.push_back(Add(kind));
        return true;
    }
    bool Fail(std::string_view what) {
        // The first reason is kept; returning false tells the parser to stop.
        if (error_.empty()) error_ = OneLine(what);
        return false;
    }

    JsonValue& root_;
    std::vector<JsonValue*> stack_;   // open containers; each is the last child of the one below
    std::string key_;
    std::string error_;
};

bool ParseJson(std::string_view text, JsonValue& out, std::string* error) {
    // Built aside, so a failure halfway leaves `out` as it was.
    JsonValue root;
    JsonBuilder builder(root);
    bool ok = false;
    // Stays empty until something fails. The NUL check counts bytes from 1, so a NUL at offset 0
    // is reported as byte 1.
    std::string failure;
    try {
        // The parser takes a NUL byte for the end of the input and would ignore what follows.
        if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
            failure = "syntax error: a NUL byte at byte " + std::to_string(nul + 1);
        else ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
        if (!ok && failure.empty()) failure = builder.Error().empty() ? "not readable as JSON" : builder.Error();
    } catch (const std::exception& ex) {
        ok = false;
        failure = OneLine(ex.what());
    }
    if (!ok) {
        if (error) *error = "JSON: " + failure;
        return false;
    }
    out = std::move(root);
    return true;
}

namespace json_detail {

bool Expect(const JsonValue& v, JsonValue::Kind kind, Failure& f) {
    if (v.GetKind() == kind) return true;
    f.what = std::string("expected ") + JsonValue::KindName(kind) + ", got " + JsonValue::KindName(v.GetKind());
    return false;
}

bool Read(const JsonValue& v, std::string& out, Failure& f) {
    if (!Expect(v, JsonValue::Kind::STRING, f)) return false;
    out = v.String();
    return true;
}

bool Read(const JsonValue& v, bool& out, Failure& f) {
    if (!Expect(v, JsonValue::Kind::BOOL, f)) return false;
    out = v.Bool();
    return true;
}

namespace {

// Integers: any integer literal in range, or a number with no fractional part ("3.0").
template <class I>
bool ReadInteger(const JsonValue& v, I& out, Failure& f) {
    constexpr auto lo = std::numeric_limits<I>::min();
    constexpr auto hi = std::numeric_limits<I>::max();
    if (v.GetKind() == JsonValue::Kind::INT) {
        // Compared as 64-bit values before the cast: 2147483648 is refused for an int instead of
        // wrapping.
        if (v.Int() < lo || v.Int() > hi) {
            f.what = "integer " + std::to_string(v.Int()) + " out of range";
            return false;
        }
        out = static_cast<I>(v.Int());
        return true;
    }
    if (v.GetKind() == JsonValue::Kind::FLOAT) {
        const double d = v.Number();
        // Two's complement: the range is [lo, -lo), and both bounds are exact as doubles.
        if (d != std::floor(d)) {
            f.what = "expected integer, got number " + nlohmann::json(d).dump();
            return false;
        }
        // For int64, the maximum itself would round up to 2^63 as a double, letting 2^63 through
        // to a cast that cannot hold it; -lo is exactly 2^63 and excludes it.
        if (d < static_cast<double>(lo) || d >= -static_cast<double>(lo)) {
            f.what = "integer " + nlohmann::json(d).dump() + " out of range";
            return false;
        }
        out = static_cast<I>(d);
        return true;
    }
    // Neither kind of number, so this always fails; Expect is called for its message.
    return Expect(v, JsonValue::Kind::INT, f);
}

}  // namespace

bool Read(const JsonValue& v, int& out, Failure& f) { return ReadInteger(v, out, f); }
bool Read(const JsonValue& v, std::int64_t& out, Failure& f) { return ReadInteger(v, out, f); }

bool Read(const JsonValue& v, double& out, Failure& f) {
    // An INT is accepted as well, so Expect is reached only to word the mismatch.
    if (!v.IsNumber()) return Expect(v, JsonValue::Kind::FLOAT, f);
    out = v.Number();
    return true;
}

bool Read(const JsonValue& v, float& out, Failure& f) {
    double d = 0.0;
    if (!Read(v, d, f)) return false;
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. Values too fine for
    // a float are just rounded.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        f.what = "number " + nlohmann::json(d).dump() + " out of range";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool Finish(bool ok, Failure& f, std::string* error) {
    // The path is empty when the top-level value itself was refused, and then the reason stands
    // alone.
    if (!ok && error) *error = f.path.empty() ? f.what : f.path + ": " + f.what;
    return ok;
}

}  // namespace json_detail
}  // namespace engine
