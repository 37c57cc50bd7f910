#pragma once
// JSON reader that fills plain records by field name. A record lists its fields once:
//
//   struct SHEETDATA {
//       std::string name;
//       std::vector<std::string> data;
//       template <class V> void Fields(V& v) { v("name", name); v("data", data); }
//   };
//   std::string error;
//   bool ok = engine::ReadJson(text, sheet, &error);
//
// Field types: std::string, bool, int, std::int64_t, float, double, std::vector<T> of any of
// them, and nested records. Absent fields and null keep the record's values; unknown fields
// are ignored; a value of the wrong type or out of range fails with an error naming the field
// ("data_list[2].name: expected text, got number"). Text must be valid UTF-8 (a leading BOM
// is skipped); strings pass through byte for byte. On failure the record is left untouched.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A parsed JSON document: the engine's own tree, so callers never see the parser.
class JsonValue {
public:
    enum class Kind { NUL, BOOL, INT, FLOAT, STRING, ARRAY, OBJECT };
    using Member = std::pair<std::string, JsonValue>;

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::NUL; }
    bool IsNumber() const { return kind_ == Kind::INT || kind_ == Kind::FLOAT; }
    bool Bool() const { return b_value_; }
    std::int64_t Int() const { return int_; }           // INT only
    double Number() const { return kind_ == Kind::INT ? static_cast<double>(int_) : float_; }
    const std::string& String() const { return text_; }
    const std::vector<JsonValue>& Items() const { return items_; }     // ARRAY
    const std::vector<Member>& Members() const { return members_; }   // OBJECT, document order
    // The value of the last member named `key` (as parsers conventionally keep), or null.
    const JsonValue* Find(std::string_view key) const;

    static const char* KindName(Kind kind);

private:
    friend class JsonBuilder;
    Kind kind_ = Kind::NUL;
    bool b_value_ = false;
    std::int64_t int_ = 0;
    double float_ = 0.0;
    std::string text_;
    std::vector<JsonValue> items_;
    std::vector<Member> members_;
};

// Parses `text` into `out`. Nesting deeper than kMaxJsonDepth is refused so that hostile
// input cannot exhaust the stack. On failure `error` (when given) gets one line.
constexpr int kMaxJsonDepth = 256;
bool ParseJson(std::string_view text, JsonValue& out, std::string* error = nullptr);

namespace json_detail {

// Where a failure happened and why; the path is built while unwinding.
struct Failure {
    std::string path;
    std::string what;
    void Prepend(std::string_view segment) {
        if (!path.empty() && path.front() != '[') path.insert(path.begin(), '.');
        path.insert(0, segment);
    }
};

bool Read(const JsonValue& v, std::string& out, Failure& f);
bool Read(const JsonValue& v, bool& out, Failure& f);
bool Read(const JsonValue& v, int& out, Failure& f);
bool Read(const JsonValue& v, std::int64_t& out, Failure& f);
bool Read(const JsonValue& v, float& out, Failure& f);
bool Read(const JsonValue& v, double& out, Failure& f);
bool Expect(const JsonValue& v, JsonValue::Kind kind, Failure& f);

class RecordReader;

template <class T>
concept Record = requires(T& t, RecordReader& r) { t.Fields(r); };

template <Record T>
bool Read(const JsonValue& v, T& out, Failure& f);
template <class T>
bool Read(const JsonValue& v, std::vector<T>& out, Failure& f);

// The visitor handed to a record's Fields: reads each named member into its field.
class RecordReader {
public:
    RecordReader(const JsonValue& object, Failure& failure) : object_(object), failure_(failure) {}
    template <class T>
    void operator()(const char* name, T& field) {
        if (failed_) return;
        const JsonValue* v = object_.Find(name);
        if (!v || v->IsNull()) return;
        if (!Read(*v, field, failure_)) {
            failure_.Prepend(name);
            failed_ = true;
        }
    }
    bool Failed() const { return failed_; }

private:
    const JsonValue& object_;
    Failure& failure_;
    bool failed_ = false;
};

template <Record T>
bool Read(const JsonValue& v, T& out, Failure& f) {
    if (!Expect(v, JsonValue::Kind::OBJECT, f)) return false;
    RecordReader reader(v, f);
    out.Fields(reader);
    return !reader.Failed();
}

// A null element reads as a default element.
template <class T>
bool Read(const JsonValue& v, std::vector<T>& out, Failure& f) {
    if (!Expect(v, JsonValue::Kind::ARRAY, f)) return false;
    const std::vector<JsonValue>& items = v.Items();
    std::vector<T> result;
    result.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        T element{};   // a local, so that std::vector<bool> works too
        if (!items[i].IsNull() && !Read(items[i], element, f)) {
            // Appended piece by piece: gcc 12 misreads `"[" + std::to_string(i)` as an
            // overlapping copy (-Wrestrict).
            std::string index = "[";
            index += std::to_string(i);
            index += ']';
            f.Prepend(index);
            return false;
        }
        result.push_back(std::move(element));
    }
    out = std::move(result);
    return true;
}

bool Finish(bool ok, Failure& f, std::string* error);

}  // namespace json_detail

// Fills `record` from an already parsed document (its top level must be an object).
template <json_detail::Record T>
bool ReadJson(const JsonValue& document, T& record, std::string* error = nullptr) {
    json_detail::Failure failure;
    if (document.GetKind() != JsonValue::Kind::OBJECT) {
        failure.what = std::string("top level is ") + JsonValue::KindName(document.GetKind()) + ", not an object";
        return json_detail::Finish(false, failure, error);
    }
    T filled = record;
    const bool ok = json_detail::Read(document, filled, failure);
    if (ok) record = std::move(filled);
    return json_detail::Finish(ok, failure, error);
}

template <json_detail::Record T>
bool ReadJson(std::string_view text, T& record, std::string* error = nullptr) {
    JsonValue document;
    if (!ParseJson(text, document, error)) return false;
    return ReadJson(document, record, error);
}

}  // namespace engine
