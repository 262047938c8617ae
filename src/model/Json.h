#pragma once
// The one JSON codec of the meet's records.
//
// Records are written with keys in declared order and absent optionals left
// out; they are read strictly: a missing or null required key, a value of the
// wrong JSON type, an unparsable UUID or an enumeration text outside its list
// fails the whole record with one DecodeError that names the key path.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "model/RawEnum.h"

namespace corvexa {

using Json = nlohmann::ordered_json;

// A record could not be read. `path` is the key path of the failing value,
// e.g. "logs[2].corrections[0].reason"; empty for the top level.
class DecodeError : public std::runtime_error {
public:
    DecodeError(std::string path, const std::string& reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    std::string path_;
    std::string reason_;
};

// A value cannot be written as JSON (a number that is not finite).
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromStdString(what()); }
};

namespace jsonpath {
std::string key(const std::string& parent, std::string_view key);
std::string index(const std::string& parent, std::size_t index);
} // namespace jsonpath

// Names the JSON type of a value for error messages ("string", "number", ...).
std::string jsonTypeName(const Json& value);

// Codec of one type: `static Json encode(const T&)` and
// `static T decode(const Json&, const std::string& path)`.
// Records specialise it next to their declaration.
template <class T, class Enable = void>
struct JsonCodec;

template <class T>
Json toJson(const T& value) { return JsonCodec<T>::encode(value); }

template <class T>
T fromJson(const Json& value, const std::string& path = {}) { return JsonCodec<T>::decode(value, path); }

// Parses a whole text; a syntax error is a DecodeError at the top level.
Json parseJson(const QByteArray& text);

// What a reader of a large document takes as it goes: the items of the
// top-level object's member arrays, each offered as soon as it is read. An
// item taken (true) is not kept in the tree, so the document is never held
// whole. `begin` hears of each such array as it starts (a key seen twice
// takes its later value).
struct TakeItems {
    std::function<void(const std::string& member)> begin;
    std::function<bool(const std::string& member, std::size_t index, Json& item)> item;
};
Json parseJson(const QByteArray& text, const TakeItems& take);

// Compact text of a value; an EncodeError when it holds a non-finite number.
QByteArray dumpJson(const Json& value);

template <class T>
T decodeText(const QByteArray& text) { return fromJson<T>(parseJson(text)); }

template <class T>
QByteArray encodeText(const T& value) { return dumpJson(toJson(value)); }

// ---- primitives -------------------------------------------------------------

template <>
struct JsonCodec<bool> {
    static Json encode(bool v) { return Json(v); }
    static bool decode(const Json& j, const std::string& path);
};

template <>
struct JsonCodec<double> {
    static Json encode(double v);
    static double decode(const Json& j, const std::string& path);
};

// Integers: a JSON integer, or a number with no fraction that fits the type.
// 80.5 is not an integer; true is not a number.
template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json encode(T v) { return Json(v); }
    static T decode(const Json& j, const std::string& path)
    {
        if (j.is_number_integer() && !j.is_number_unsigned()) {
            const auto v = j.get<std::int64_t>();
            if (std::in_range<T>(v))
                return static_cast<T>(v);
        } else if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (std::in_range<T>(v))
                return static_cast<T>(v);
        } else if (j.is_number_float()) {
            const double v = j.get<double>();
            if (!std::isfinite(v) || std::trunc(v) != v)
                throw DecodeError(path, "expected an integer, found a number with a fraction");
            // The type holds [min, 2^digits): its largest value as a double
            // rounds up to 2^digits, which it cannot hold (an integer too
            // large for 64 bits is read as such a number).
            if (v >= double(std::numeric_limits<T>::min()) && v < std::ldexp(1.0, std::numeric_limits<T>::digits))
                return static_cast<T>(v);
        } else {
            throw DecodeError(path, "expected an integer, found " + jsonTypeName(j));
        }
        throw DecodeError(path, "integer out of range");
    }
};

template <>
struct JsonCodec<QString> {
    static Json encode(const QString& v) { return Json(v.toStdString()); }
    static QString decode(const Json& j, const std::string& path);
};

// UUIDs: 36 characters, upper-case on write, either case on read.
QString uuidText(const QUuid& id);
std::optional<QUuid> parseUuid(const QString& text);

// The 36-character upper-case text as UTF-8.
std::string uuidUtf8(const QUuid& id);

template <>
struct JsonCodec<QUuid> {
    static Json encode(const QUuid& v) { return Json(uuidUtf8(v)); }
    static QUuid decode(const Json& j, const std::string& path);
};

// Enumerations with a raw text table (see RawEnum.h).
template <RawEnum E>
struct JsonCodec<E> {
    static Json encode(E v) { return Json(std::string(rawValueView(v))); }
    static E decode(const Json& j, const std::string& path)
    {
        if (!j.is_string())
            throw DecodeError(path, "expected a string, found " + jsonTypeName(j));
        const auto& s = j.get_ref<const std::string&>();
        if (auto v = fromRawView<E>(s))
            return *v;
        throw DecodeError(path, "unknown value \"" + s + "\"");
    }
};

// ---- containers -------------------------------------------------------------

template <class T>
struct JsonCodec<QList<T>> {
    static Json encode(const QList<T>& list)
    {
        Json arr = Json::array();
        arr.get_ref<Json::array_t&>().reserve(std::size_t(list.size()));
        for (const auto& item : list)
            arr.push_back(toJson(item));
        return arr;
    }
    static QList<T> decode(const Json& j, const std::string& path)
    {
        if (!j.is_array())
            throw DecodeError(path, "expected an array, found " + jsonTypeName(j));
        QList<T> out;
        out.reserve(qsizetype(j.size()));
        std::size_t i = 0;
        for (const auto& item : j)
            out.push_back(fromJson<T>(item, jsonpath::index(path, i++)));
        return out;
    }
};

// Sets are written as arrays in no defined order.
template <class T>
struct JsonCodec<QSet<T>> {
    static Json encode(const QSet<T>& set)
    {
        Json arr = Json::array();
        for (const auto& item : set)
            arr.push_back(toJson(item));
        return arr;
    }
    static QSet<T> decode(const Json& j, const std::string& path)
    {
        QSet<T> out;
        for (const auto& item : JsonCodec<QList<T>>::decode(j, path))
            out.insert(item);
        return out;
    }
};

// Maps keyed by text are JSON objects.
template <class T>
struct JsonCodec<QMap<QString, T>> {
    static Json encode(const QMap<QString, T>& map)
    {
        Json obj = Json::object();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            obj[it.key().toStdString()] = toJson(it.value());
        return obj;
    }
    static QMap<QString, T> decode(const Json& j, const std::string& path)
    {
        if (!j.is_object())
            throw DecodeError(path, "expected an object, found " + jsonTypeName(j));
        QMap<QString, T> out;
        for (auto it = j.begin(); it != j.end(); ++it)
            out.insert(QString::fromStdString(it.key()), fromJson<T>(it.value(), jsonpath::key(path, it.key())));
        return out;
    }
};

// ---- objects ----------------------------------------------------------------

// Builds one record's object, keys in the order they are added.
//
// The members are gathered first and moved into the object once its size is
// known: growing an ordered object member by member would copy every member
// (keys are const) each time its storage grows.
class ObjectWriter {
public:
    // Every key is added once: it is appended without looking for an earlier one.
    template <class T>
    ObjectWriter& add(const char* key, const T& value)
    {
        members_.emplace_back(key, toJson(value));
        return *this;
    }
    // An optional without a value is left out.
    template <class T>
    ObjectWriter& add(const char* key, const std::optional<T>& value)
    {
        if (value)
            members_.emplace_back(key, toJson(*value));
        return *this;
    }
    Json take();

private:
    std::vector<std::pair<const char*, Json>> members_;
};

// Reads one record's object. Keys it is not asked for are ignored.
class ObjectReader {
public:
    ObjectReader(const Json& value, std::string path);

    // The key must be present and not null.
    template <class T>
    T required(const char* key) const
    {
        const Json* v = find(key);
        if (!v)
            throw DecodeError(jsonpath::key(path_, key), "required key is missing");
        if (v->is_null())
            throw DecodeError(jsonpath::key(path_, key), "required key is null");
        return fromJson<T>(*v, jsonpath::key(path_, key));
    }

    // Absent or null reads as no value.
    template <class T>
    std::optional<T> optional(const char* key) const
    {
        const Json* v = find(key);
        if (!v || v->is_null())
            return std::nullopt;
        return fromJson<T>(*v, jsonpath::key(path_, key));
    }

    // Present and not null.
    bool has(const char* key) const;
    const Json* find(const char* key) const;
    const std::string& path() const { return path_; }

private:
    const Json& obj_;
    std::string path_;
    // Where the next search starts: just after the key found last.
    mutable std::optional<Json::object_t::const_iterator> next_;
};

} // namespace corvexa
