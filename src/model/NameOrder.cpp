/*
 * Orders names by the locale's collator where its sort keys ignore case, else by case-folded text.
 * The constructor settles which of the two applies, and key and compare both follow that choice.
 */
#include "model/NameOrder.h"

#include <QLocale>

namespace corvexa {

namespace {

QLocale collationLocale()
{
    const QLocale current;
    if (current.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return current;
}

} // namespace

NameOrder::NameOrder()
    : collator_(collationLocale())
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    // The keys themselves must ignore case: try them on two names.
    const auto before = [this](const QString& a, const QString& b) {
        return collator_.sortKey(a).compare(collator_.sortKey(b)) < 0;
    };
    // Both pairs are needed. By character codes "alpha" (97) comes after "Beta" (66) and fails the
    // first, while "Alpha" (65) before "beta" (98) passes the second.
    collates_ = before(QStringLiteral("alpha"), QStringLiteral("Beta"))
                && before(QStringLiteral("Alpha"), QStringLiteral("beta"));
}

NameOrder::Key NameOrder::key(const QString& name) const
{
    if (collates_)
        return {collator_.sortKey(name), {}};
    return {std::nullopt, name.toCaseFolded()};
}

bool NameOrder::less(const Key& a, const Key& b)
{
    // Each key fills one half only, so compare keys whose makers settled on the same way. A mixed
    // pair would fall through to folded, which is empty in a collated key.
    if (a.collated && b.collated)
        return a.collated->compare(*b.collated) < 0;
    return QString::compare(a.folded, b.folded) < 0;
}

int NameOrder::compare(const QString& a, const QString& b) const
{
    if (collates_)
        return collator_.compare(a, b);
    return QString::compare(a.toCaseFolded(), b.toCaseFolded());
}

} // namespace corvexa
