#pragma once
// Hashing of records that define equality: every field is combined in
// declared order, so two equal records hash alike.
//
//     return RecordHash(seed).add(v.id).add(v.name).add(v.maxAge).value();
//
// Optionals hash their presence and then their value; lists hash their
// length and then each element in order; enumerations hash their case.

#include <QHashFunctions>
#include <QList>

#include <optional>
#include <type_traits>

namespace corvexa {

class RecordHash {
public:
    explicit RecordHash(size_t seed) : seed_(seed), value_(seed) {}

    template <class T>
    RecordHash& add(const T& field)
    {
        if constexpr (std::is_enum_v<T>) {
            combine(::qHash(static_cast<std::underlying_type_t<T>>(field), seed_));
        } else {
            using ::qHash;
            combine(qHash(field, seed_));
        }
        return *this;
    }

    template <class T>
    RecordHash& add(const std::optional<T>& field)
    {
        add(field.has_value());
        if (field)
            add(*field);
        return *this;
    }

    template <class T>
    RecordHash& add(const QList<T>& list)
    {
        add(list.size());
        for (const auto& item : list)
            add(item);
        return *this;
    }

    size_t value() const { return value_; }

private:
    void combine(size_t h) { value_ ^= h + 0x9e3779b9 + (value_ << 6) + (value_ >> 2); }

    size_t seed_;
    size_t value_;
};

} // namespace corvexa
