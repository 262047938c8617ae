#pragma once
// The order of people's names: the current locale's, ignoring letter case.
//
// The C and POSIX locales, which a service or a bare desktop session runs
// with, have no order of their own: Qt's collator then orders by character
// codes, case and all, so "Beta" would come before "alpha". There the
// language-neutral Unicode order is taken instead (the one English uses,
// which tailors nothing), so plain names keep the order they have in any
// other locale. Should a collator still tell letter case apart (a build
// without ICU), names are compared case-folded, code by code.
//
// A key is made once per name compared often, never at each comparison.

#include <QCollator>
#include <QString>

#include <optional>

namespace corvexa {

class NameOrder {
public:
    struct Key {
        std::optional<QCollatorSortKey> collated;
        QString folded; // only without a usable collator
    };

    // The order of the current default locale.
    NameOrder();

    Key key(const QString& name) const;
    static bool less(const Key& a, const Key& b);
    // The same order for two names compared once (a key pays off for a name
    // compared many times): below 0 when a comes first, 0 when they are equal.
    int compare(const QString& a, const QString& b) const;

private:
    QCollator collator_;
    bool collates_ = false;
};

} // namespace corvexa
