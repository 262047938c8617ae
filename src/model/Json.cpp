#include "model/Json.h"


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

Json parseJson(const QByteArray& text)
{
    try {
        return Json::parse(text.constBegin(), text.constEnd());
    } catch (const Json::parse_error& e) {
        throw DecodeError({}, std::string("not valid JSON: ") + e.what());
    }
}

namespace {
void checkFinite(const Json& value)
{
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>()))
            throw EncodeError("a number that is not finite cannot be written as JSON");
    } else if (value.is_structured()) {
        for (const auto& item : value)
            checkFinite(item);
    }
}
} // namespace

QByteArray dumpJson(const Json& value)
{
    checkFinite(value);
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::strict);
    return QByteArray(text.data(), qsizetype(text.size()));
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

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString& text)
{
    // Exactly 8-4-4-4-12 hexadecimal digits; no braces, no other forms.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool hyphenPlace = (i == 8 || i == 13 || i == 18 || i == 23);
        if (hyphenPlace) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}

QUuid JsonCodec<QUuid>::decode(const Json& j, const std::string& path)
{
    if (!j.is_string())
        throw DecodeError(path, "expected a UUID string, found " + jsonTypeName(j));
    const QString text = QString::fromStdString(j.get_ref<const std::string&>());
    if (auto id = parseUuid(text))
        return *id;
    throw DecodeError(path, "not a UUID: \"" + text.toStdString() + "\"");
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
