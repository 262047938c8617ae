#pragma once
// The search of the athlete list: the athletes whose first name, last name,
// club or level, in lower case, holds the lower-cased search text, or whose
// bib in decimal holds it. The text is not trimmed; an empty text keeps every
// athlete. Rows keep the roster's order (the proxy never sorts).

#include <QSortFilterProxyModel>

namespace corvexa {

struct Athlete;
class AthleteListModel;

class AthleteFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit AthleteFilterProxy(QObject* parent = nullptr);

    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);

    // Whether the athlete matches a search text already in lower case.
    static bool matchesKey(const Athlete& athlete, const QString& key);

    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString searchText_;
    QString searchKey_; // searchText_ in lower case
    const AthleteListModel* athletes_ = nullptr;
};

} // namespace corvexa
