#pragma once
// Enumerations stored by a fixed raw text.
//
// A type opts in by specialising RawEnumTable with a constexpr array of
// {case, raw text} pairs in declared order. Reading is exact and
// case-sensitive: any other text is no value.

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace corvexa {

template <class E>
struct RawEnumTable; // static constexpr std::array<std::pair<E, std::string_view>, N> entries;

template <class E>
concept RawEnum = std::is_enum_v<E> && requires { RawEnumTable<E>::entries; };

template <RawEnum E>
constexpr std::string_view rawValueView(E value)
{
    for (const auto& [c, raw] : RawEnumTable<E>::entries)
        if (c == value)
            return raw;
    return {};
}

template <RawEnum E>
QString rawValue(E value)
{
    const auto raw = rawValueView(value);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

template <RawEnum E>
constexpr std::optional<E> fromRawView(std::string_view text)
{
    for (const auto& [c, raw] : RawEnumTable<E>::entries)
        if (raw == text)
            return c;
    return std::nullopt;
}

template <RawEnum E>
std::optional<E> fromRaw(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return fromRawView<E>(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// Every case in declared order.
template <RawEnum E>
QList<E> allRawCases()
{
    QList<E> out;
    for (const auto& entry : RawEnumTable<E>::entries)
        out.push_back(entry.first);
    return out;
}

} // namespace corvexa
