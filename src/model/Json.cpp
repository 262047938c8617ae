#include "model/Json.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>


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

// Length of the UTF-8 sequence at `s` (within `n` bytes), 0 when it is not
// well formed: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8SequenceLength(const unsigned char* s, std::size_t n)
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

// The members of one object as they are read, in first-seen order. A key
// read again keeps its first place and takes the later value. Small objects
// (every record) look for an earlier key by walking the few members; past
// kIndexedFrom members the keys go into a hash table with the process's
// random seed, so an object of N distinct keys costs time linear in N, and
// keys chosen to collide cannot make it quadratic.
class ObjectMembers {
public:
    static constexpr std::size_t kIndexedFrom = 16;

    void add(std::string key, Json value)
    {
        if (const auto at = indexOf(key)) {
            members_[*at].second = std::move(value);
            return;
        }
        if (!index_.isEmpty() || members_.size() == kIndexedFrom) {
            if (index_.isEmpty()) {
                index_.reserve(qsizetype(kIndexedFrom * 4));
                for (std::size_t i = 0; i < members_.size(); ++i)
                    index_.insert(QByteArray::fromStdString(members_[i].first), i);
            }
            index_.insert(QByteArray::fromStdString(key), members_.size());
        }
        members_.emplace_back(std::move(key), std::move(value));
    }

    // The object, its members moved into place once.
    Json take()
    {
        Json::object_t object(std::make_move_iterator(members_.begin()), std::make_move_iterator(members_.end()));
        members_.clear();
        index_.clear();
        return Json(std::move(object));
    }

private:
    std::optional<std::size_t> indexOf(const std::string& key) const
    {
        if (!index_.isEmpty()) {
            const auto found = index_.constFind(QByteArray::fromRawData(key.data(), qsizetype(key.size())));
            if (found == index_.constEnd())
                return std::nullopt;
            return *found;
        }
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (members_[i].first == key)
                return i;
        return std::nullopt;
    }

    std::vector<std::pair<std::string, Json>> members_;
    QHash<QByteArray, std::size_t> index_;
};

// Reads JSON text (RFC 8259) into a tree: strict about the grammar, UTF-8 and
// control characters, as the library's own parser is, but without its
// per-character bookkeeping. Objects gather their members before they are
// moved into place, so a growing ordered object never copies them; a key seen
// twice keeps its first place and takes the later value. Nesting deeper than
// kMaxDepth is refused rather than exhausting the stack.
class TextReader {
public:
    static constexpr int kMaxDepth = 512;

    TextReader(const char* begin, const char* end, const TakeItems* take = nullptr)
        : p_(begin)
        , end_(end)
        , begin_(begin)
        , take_(take)
    {
    }

    Json document()
    {
        // A byte order mark before the text is allowed and passed over.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
            p_ += 3;
        skipSpace();
        Json result = value(0);
        skipSpace();
        if (p_ != end_)
            fail("unexpected text after the value");
        return result;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw DecodeError({}, "not valid JSON: " + what + " at byte " + std::to_string(p_ - begin_));
    }

    void skipSpace()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    void expectWord(const char* word, std::size_t n)
    {
        if (std::size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
            fail("unexpected character");
        p_ += n;
    }

    Json value(int depth)
    {
        if (p_ == end_)
            fail("unexpected end of text");
        switch (*p_) {
        case '{': return object(depth + 1);
        case '[': return array(depth + 1);
        case '"': return Json(string());
        case 't': expectWord("true", 4); return Json(true);
        case 'f': expectWord("false", 5); return Json(false);
        case 'n': expectWord("null", 4); return Json(nullptr);
        default: return number();
        }
    }

    // After a member or an item: true past a ',' (another follows), false
    // past the closing bracket; anything else is an error.
    bool another(char close)
    {
        skipSpace();
        if (p_ == end_)
            fail("unexpected end of text");
        if (*p_ == ',') {
            ++p_;
            return true;
        }
        if (*p_ == close) {
            ++p_;
            return false;
        }
        fail(std::string("expected ',' or '") + close + '\'');
    }

    Json object(int depth)
    {
        if (depth > kMaxDepth)
            fail("nesting too deep");
        ++p_; // {
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return Json::object();
        }
        ObjectMembers members;
        for (;;) {
            skipSpace();
            if (p_ == end_ || *p_ != '"')
                fail("expected a key");
            std::string key = string();
            skipSpace();
            if (p_ == end_ || *p_ != ':')
                fail("expected ':'");
            ++p_;
            skipSpace();
            if (depth == 1 && take_ && p_ != end_ && *p_ == '[') {
                Json items = array(depth + 1, &key);
                members.add(std::move(key), std::move(items));
            } else {
                members.add(std::move(key), value(depth));
            }
            if (!another('}'))
                break;
        }
        return members.take();
    }

    // An array; with `member`, a member array of the top-level object whose
    // items are offered to take_ as each is read, and kept only when not taken.
    Json array(int depth, const std::string* member = nullptr)
    {
        if (depth > kMaxDepth)
            fail("nesting too deep");
        ++p_; // [
        Json arr = Json::array();
        auto& items = arr.get_ref<Json::array_t&>();
        if (member && take_->begin)
            take_->begin(*member);
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return arr;
        }
        for (std::size_t index = 0;; ++index) {
            skipSpace();
            Json item = value(depth);
            if (!member || !take_->item || !take_->item(*member, index, item))
                items.push_back(std::move(item));
            if (!another(']'))
                break;
        }
        return arr;
    }

    Json number()
    {
        const char* start = p_;
        if (p_ != end_ && *p_ == '-')
            ++p_;
        if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_)))
            fail("unexpected character");
        if (*p_ == '0')
            ++p_;
        else
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_)))
                ++p_;
        bool isInteger = true;
        if (p_ != end_ && *p_ == '.') {
            isInteger = false;
            ++p_;
            if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_)))
                fail("expected a digit after '.'");
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_)))
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            isInteger = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_)))
                fail("expected a digit in the exponent");
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_)))
                ++p_;
        }
        if (isInteger) {
            if (*start == '-') {
                std::int64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_)
                    return Json(v);
            } else {
                std::uint64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_)
                    return Json(v);
            }
        }
        // Fractions, exponents and integers too large for 64 bits are doubles.
        double v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ptr != p_ || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
            fail("bad number");
        if (r.ec == std::errc::result_out_of_range) {
            // Too large is refused (it has no finite value); too small reads
            // as zero of its sign, as the library's parser does.
            if (decimalMagnitude(start, p_) > 0)
                fail("number out of range");
            v = *start == '-' ? -0.0 : 0.0;
        }
        return Json(v);
    }

    // The power of ten of the first significant digit of a well-formed
    // number text that has one (0 for "1.5", -3 for "0.002", 400 for "1e400"),
    // saturated far beyond the range of a double.
    static long long decimalMagnitude(const char* begin, const char* end)
    {
        constexpr long long kFar = 1'000'000'000LL;
        const char* p = begin;
        if (*p == '-')
            ++p;
        long long position = 0; // of the first significant digit, ones = 0
        bool found = false;
        long long integerDigits = 0;
        for (; p != end && *p >= '0' && *p <= '9'; ++p) {
            if (!found && *p != '0') {
                found = true;
                position = -integerDigits;
            }
            ++integerDigits;
        }
        if (found)
            position += integerDigits - 1;
        if (p != end && *p == '.') {
            ++p;
            for (long long i = 1; p != end && *p >= '0' && *p <= '9'; ++p, ++i)
                if (!found && *p != '0') {
                    found = true;
                    position = -i;
                }
        }
        long long exponent = 0;
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            const bool negative = *p == '-';
            if (*p == '-' || *p == '+')
                ++p;
            for (; p != end; ++p)
                exponent = std::min(kFar, exponent * 10 + (*p - '0'));
            if (negative)
                exponent = -exponent;
        }
        return position + exponent;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    unsigned readHex4()
    {
        if (end_ - p_ < 4)
            fail("bad \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p_[i]);
            if (d < 0)
                fail("bad \\u escape");
            v = (v << 4) | unsigned(d);
        }
        p_ += 4;
        return v;
    }

    static void appendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }

    std::string string()
    {
        ++p_; // opening quote
        std::string out;
        const char* run = p_;
        for (;;) {
            if (p_ == end_)
                fail("unterminated string");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, std::size_t(p_ - run));
                ++p_;
                return out;
            }
            if (c < 0x20)
                fail("control character in a string");
            if (c >= 0x80) {
                const std::size_t length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                                              std::size_t(end_ - p_));
                if (length == 0)
                    fail("text is not valid UTF-8");
                p_ += length;
                continue;
            }
            if (c != '\\') {
                ++p_;
                continue;
            }
            out.append(run, std::size_t(p_ - run));
            ++p_;
            if (p_ == end_)
                fail("unterminated string");
            switch (*p_++) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                unsigned cp = readHex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                        fail("lone surrogate in a \\u escape");
                    p_ += 2;
                    const unsigned low = readHex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("lone surrogate in a \\u escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    fail("lone surrogate in a \\u escape");
                }
                appendUtf8(out, cp);
                break;
            }
            default: fail("bad escape");
            }
            run = p_;
        }
    }

    const char* p_;
    const char* end_;
    const char* begin_;
    const TakeItems* take_ = nullptr;
};

} // namespace

Json parseJson(const QByteArray& text)
{
    return TextReader(text.constData(), text.constData() + text.size()).document();
}

Json parseJson(const QByteArray& text, const TakeItems& take)
{
    return TextReader(text.constData(), text.constData() + text.size(), &take).document();
}

namespace {

// Writes the compact text of a tree: the text the library's own serializer
// makes (the same escapes, UTF-8 passed through after it is checked, doubles
// in its layout), without its character-by-character output. Doubles are
// written with the shortest digits that read back exactly, which for a few
// values is shorter than the library's own digits.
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
        raw(buffer, std::size_t(writeDouble(buffer, v) - buffer));
    }

    // The shortest digits that read back exactly (std::to_chars), laid out
    // as "%g" would: plain notation for magnitudes from 1e-4 below 1e15, a
    // ".0" on whole numbers so they still read as doubles, and an exponent of
    // at least two digits otherwise ("1e+100", "2.5e-07"). Never through the
    // user's locale. `out` has room for 32 characters.
    static char* writeDouble(char* out, double v)
    {
        if (std::signbit(v)) {
            *out++ = '-';
            v = -v;
        }
        if (v == 0) {
            std::memcpy(out, "0.0", 3);
            return out + 3;
        }
        char scientific[32];
        const auto written = std::to_chars(scientific, scientific + sizeof(scientific), v, std::chars_format::scientific);
        // "d.ddde±x": the digits without the point, and the exponent.
        char digits[24];
        int length = 0;
        const char* p = scientific;
        for (; p != written.ptr && *p != 'e'; ++p)
            if (*p != '.')
                digits[length++] = *p;
        int exponent = 0;
        std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, exponent);
        // v = digits × 10^(point − length): `point` is where the decimal point
        // stands, counted from the first digit.
        const int point = exponent + 1;
        constexpr int kMinPoint = -4;
        constexpr int kMaxPoint = 15;
        if (length <= point && point <= kMaxPoint) {
            std::memcpy(out, digits, std::size_t(length));
            std::memset(out + length, '0', std::size_t(point - length));
            out += point;
            std::memcpy(out, ".0", 2);
            return out + 2;
        }
        if (0 < point && point <= kMaxPoint) {
            std::memcpy(out, digits, std::size_t(point));
            out[point] = '.';
            std::memcpy(out + point + 1, digits + point, std::size_t(length - point));
            return out + length + 1;
        }
        if (kMinPoint < point && point <= 0) {
            std::memcpy(out, "0.", 2);
            std::memset(out + 2, '0', std::size_t(-point));
            std::memcpy(out + 2 - point, digits, std::size_t(length));
            return out + 2 - point + length;
        }
        *out++ = digits[0];
        if (length > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, std::size_t(length - 1));
            out += length - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            *out++ = '0';
        return std::to_chars(out, out + 4, magnitude).ptr;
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
                const std::size_t length = utf8SequenceLength(s + i, n - i);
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
constexpr std::array<signed char, 256> kHexValues = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        table[std::size_t(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[std::size_t(c)] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[std::size_t(c)] = static_cast<signed char>(c - 'A' + 10);
    return table;
}();

int hexValue(char c)
{
    return kHexValues[static_cast<unsigned char>(c)];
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
    // Keys are added once each, so the members go into the object as they are.
    Json::object_t object(std::make_move_iterator(members_.begin()), std::make_move_iterator(members_.end()));
    members_.clear();
    return Json(std::move(object));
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
    const Json::object_t& entries = obj_.get_ref<const Json::object_t&>();
    const std::string_view wanted(key);
    // Records are mostly read in the order they were written: look first
    // just after the key found last, then all round.
    const auto start = next_ ? *next_ : entries.begin();
    auto at = start;
    do {
        if (at == entries.end()) {
            at = entries.begin();
            if (at == start)
                break;
        }
        if (at->first == wanted) {
            next_ = std::next(at);
            return &at->second;
        }
        ++at;
    } while (at != start);
    return nullptr;
}

bool ObjectReader::has(const char* key) const
{
    const Json* v = find(key);
    return v && !v->is_null();
}

} // namespace corvexa
