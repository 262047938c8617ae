#include "model/Json.h"

#include <algorithm>
#include <charconv>
#include <cstring>


namespace corvexa {

DecodeError::DecodeError(std::string path, const std::string& reason)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason)
    , path_(std::move(path))
    , reason_(reason)
{
}

namespace jsonpath {
std::string key(const std::string& parent, std::string_view key)
{
    if (parent.empty())
        return std::string(key);
    std::string out = parent;
    out += '.';
    out += key;
    return out;
}

std::string index(const std::string& parent, std::size_t index)
{
    return parent + "[" + std::to_string(index) + "]";
}
} // namespace jsonpath

std::string jsonTypeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "an unsupported value";
    }
}

namespace {

// Builds the document tree from the parser's events. Each object's members
// are gathered first and moved into the object once complete, so a growing
// ordered object never copies its members (their keys are const); a key seen
// twice keeps its first place and takes the later value.
class TreeBuilder {
public:
    Json result;
    std::string error;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return put(Json(v)); }
    bool string(Json::string_t& v) { return put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }

    bool start_object(std::size_t)
    {
        open(true);
        return true;
    }
    bool key(Json::string_t& k)
    {
        stack_[depth_ - 1].key = std::move(k);
        return true;
    }
    bool end_object()
    {
        Frame& frame = stack_[depth_ - 1];
        Json obj = Json::object();
        auto& entries = static_cast<Json::object_t::Container&>(obj.get_ref<Json::object_t&>());
        entries.reserve(frame.members.size());
        for (auto& [k, v] : frame.members) {
            auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == k; });
            if (same != entries.end())
                same->second = std::move(v);
            else
                entries.emplace_back(std::move(k), std::move(v));
        }
        frame.members.clear(); // keeps its storage for the next object at this depth
        --depth_;
        return put(std::move(obj));
    }
    bool start_array(std::size_t)
    {
        open(false);
        return true;
    }
    bool end_array()
    {
        Frame& frame = stack_[depth_ - 1];
        Json arr = Json::array();
        arr.get_ref<Json::array_t&>() = std::move(frame.items);
        frame.items.clear();
        --depth_;
        return put(std::move(arr));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        error = e.what();
        return false;
    }

private:
    // One frame per open object or array; frames are kept and reused by the
    // next container at the same depth, so their storage is not made anew
    // for every record.
    struct Frame {
        bool isObject = false;
        std::string key;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> items;
    };

    void open(bool isObject)
    {
        if (depth_ == stack_.size())
            stack_.emplace_back();
        stack_[depth_++].isObject = isObject;
    }

    bool put(Json&& value)
    {
        if (depth_ == 0) {
            result = std::move(value);
            return true;
        }
        Frame& frame = stack_[depth_ - 1];
        if (frame.isObject)
            frame.members.emplace_back(std::move(frame.key), std::move(value));
        else
            frame.items.push_back(std::move(value));
        return true;
    }

    std::vector<Frame> stack_;
    std::size_t depth_ = 0;
};

} // namespace

Json parseJson(const QByteArray& text)
{
    TreeBuilder builder;
    if (!Json::sax_parse(text.constBegin(), text.constEnd(), &builder))
        throw DecodeError({}, "not valid JSON: " + builder.error);
    return std::move(builder.result);
}

namespace {

// Writes the compact text of a tree: the same text the library's own
// serializer makes (its shortest round-trip form of doubles, the same
// escapes, UTF-8 passed through after it is checked), without its
// character-by-character output.
class TextWriter {
public:
    QByteArray take()
    {
        out_.truncate(qsizetype(used_));
        return std::move(out_);
    }

    void value(const Json& v)
    {
        switch (v.type()) {
        case Json::value_t::null: raw("null", 4); return;
        case Json::value_t::boolean: v.get<bool>() ? raw("true", 4) : raw("false", 5); return;
        case Json::value_t::number_integer: integer(v.get<std::int64_t>()); return;
        case Json::value_t::number_unsigned: integer(v.get<std::uint64_t>()); return;
        case Json::value_t::number_float: real(v.get<double>()); return;
        case Json::value_t::string: string(v.get_ref<const std::string&>()); return;
        case Json::value_t::object: {
            ch('{');
            bool first = true;
            for (const auto& [key, item] : v.get_ref<const Json::object_t&>()) {
                if (!first)
                    ch(',');
                first = false;
                string(key);
                ch(':');
                value(item);
            }
            ch('}');
            return;
        }
        case Json::value_t::array: {
            ch('[');
            bool first = true;
            for (const auto& item : v.get_ref<const Json::array_t&>()) {
                if (!first)
                    ch(',');
                first = false;
                value(item);
            }
            ch(']');
            return;
        }
        default: throw EncodeError("a binary value cannot be written as JSON");
        }
    }

private:
    char* room(std::size_t n)
    {
        if (used_ + n > std::size_t(out_.size()))
            out_.resize(qsizetype(std::max<std::size_t>(used_ + n, std::size_t(out_.size()) * 2 + 4096)));
        char* at = out_.data() + used_;
        used_ += n;
        return at;
    }
    void ch(char c) { *room(1) = c; }
    void raw(const char* text, std::size_t n) { std::memcpy(room(n), text, n); }

    template <class Int>
    void integer(Int v)
    {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
        raw(buffer, std::size_t(result.ptr - buffer));
    }

    void real(double v)
    {
        if (!std::isfinite(v))
            throw EncodeError("a number that is not finite cannot be written as JSON");
        char buffer[64];
        char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof(buffer), v);
        raw(buffer, std::size_t(end - buffer));
    }

    // Length of the UTF-8 sequence at `s` (within `n` bytes), 0 when it is not
    // well formed: no overlong forms, no surrogates, nothing above U+10FFFF.
    static std::size_t sequenceLength(const unsigned char* s, std::size_t n)
    {
        const unsigned char c = s[0];
        auto cont = [&](std::size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF)
            return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2))
                return 0;
            if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F))
                return 0;
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3))
                return 0;
            if ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] > 0x8F))
                return 0;
            return 4;
        }
        return 0;
    }

    static bool isPlainWord(const unsigned char* p)
    {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        auto hasZeroByte = [&](std::uint64_t x) { return ((x - ones) & ~x & highs) != 0; };
        const bool nonAscii = (w & highs) != 0;
        const bool control = ((w - ones * 0x20) & ~w & highs) != 0;
        return !nonAscii && !control && !hasZeroByte(w ^ (ones * '"')) && !hasZeroByte(w ^ (ones * '\\'));
    }

    void string(const std::string& text)
    {
        static constexpr char hex[] = "0123456789abcdef";
        ch('"');
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        std::size_t run = 0; // start of the bytes not written yet
        std::size_t i = 0;
        while (i < n) {
            // Eight plain bytes at a time: none of them a quote, a backslash,
            // a control character or part of a multi-byte sequence.
            while (i + 8 <= n && isPlainWord(s + i))
                i += 8;
            if (i >= n)
                break;
            const unsigned char c = s[i];
            if (c >= 0x80) {
                const std::size_t length = sequenceLength(s + i, n - i);
                if (length == 0)
                    throw EncodeError("a text that is not valid UTF-8 cannot be written as JSON");
                i += length;
                continue;
            }
            if (c >= 0x20 && c != '"' && c != '\\') {
                ++i;
                continue;
            }
            raw(text.data() + run, i - run);
            switch (c) {
            case '"': raw("\\\"", 2); break;
            case '\\': raw("\\\\", 2); break;
            case '\b': raw("\\b", 2); break;
            case '\f': raw("\\f", 2); break;
            case '\n': raw("\\n", 2); break;
            case '\r': raw("\\r", 2); break;
            case '\t': raw("\\t", 2); break;
            default: {
                const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0x0F]};
                raw(escaped, 6);
            }
            }
            run = ++i;
        }
        raw(text.data() + run, n - run);
        ch('"');
    }

    QByteArray out_;
    std::size_t used_ = 0;
};

} // namespace

QByteArray dumpJson(const Json& value)
{
    TextWriter writer;
    writer.value(value);
    return writer.take();
}

bool JsonCodec<bool>::decode(const Json& j, const std::string& path)
{
    if (!j.is_boolean())
        throw DecodeError(path, "expected a boolean, found " + jsonTypeName(j));
    return j.get<bool>();
}

Json JsonCodec<double>::encode(double v)
{
    if (!std::isfinite(v))
        throw EncodeError("a number that is not finite cannot be written as JSON");
    return Json(v);
}

double JsonCodec<double>::decode(const Json& j, const std::string& path)
{
    if (!j.is_number())
        throw DecodeError(path, "expected a number, found " + jsonTypeName(j));
    return j.get<double>();
}

QString JsonCodec<QString>::decode(const Json& j, const std::string& path)
{
    if (!j.is_string())
        throw DecodeError(path, "expected a string, found " + jsonTypeName(j));
    return QString::fromStdString(j.get_ref<const std::string&>());
}

std::string uuidUtf8(const QUuid& id)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = id.toRfc4122();
    std::string out(36, '-');
    std::size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            ++at; // the hyphen already stands there
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[at++] = digits[b >> 4];
        out[at++] = digits[b & 0x0F];
    }
    return out;
}

QString uuidText(const QUuid& id)
{
    return QString::fromLatin1(uuidUtf8(id));
}


namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly 8-4-4-4-12 hexadecimal digits; no braces, no other forms.
std::optional<QUuid> parseUuidUtf8(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    char bytes[16];
    std::size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            if (text[at] != '-')
                return std::nullopt;
            ++at;
        }
        const int high = hexValue(text[at]);
        const int low = hexValue(text[at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = char((high << 4) | low);
        at += 2;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes, 16));
}
} // namespace

std::optional<QUuid> parseUuid(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    return parseUuidUtf8(text.toStdString());
}

QUuid JsonCodec<QUuid>::decode(const Json& j, const std::string& path)
{
    if (!j.is_string())
        throw DecodeError(path, "expected a UUID string, found " + jsonTypeName(j));
    const auto& text = j.get_ref<const std::string&>();
    if (auto id = parseUuidUtf8(text))
        return *id;
    throw DecodeError(path, "not a UUID: \"" + text + "\"");
}

Json ObjectWriter::take()
{
    Json obj = Json::object();
    auto& entries = static_cast<Json::object_t::Container&>(obj.get_ref<Json::object_t&>());
    entries.reserve(members_.size());
    for (auto& [key, value] : members_)
        entries.emplace_back(key, std::move(value));
    members_.clear();
    return obj;
}

ObjectReader::ObjectReader(const Json& value, std::string path)
    : obj_(value)
    , path_(std::move(path))
{
    if (!value.is_object())
        throw DecodeError(path_, "expected an object, found " + jsonTypeName(value));
}

const Json* ObjectReader::find(const char* key) const
{
    auto it = obj_.find(key);
    return it == obj_.end() ? nullptr : &*it;
}

bool ObjectReader::has(const char* key) const
{
    const Json* v = find(key);
    return v && !v->is_null();
}

} // namespace corvexa
