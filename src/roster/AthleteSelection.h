#pragma once
// A set of selected athlete ids that several views share: the gymnast setup
// area owns one and hands it to its list and drop zones. It holds athletes
// that a search hides as well; every assignment announces itself.

#include <QObject>
#include <QSet>
#include <QUuid>

namespace corvexa {

class AthleteSelection : public QObject {
    Q_OBJECT
public:
    explicit AthleteSelection(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    const QSet<QUuid>& ids() const { return ids_; }
    bool contains(const QUuid& id) const { return ids_.contains(id); }
    bool isEmpty() const { return ids_.isEmpty(); }
    void setIDs(const QSet<QUuid>& ids)
    {
        ids_ = ids;
        Q_EMIT changed();
    }
    void clear() { setIDs({}); }

Q_SIGNALS:
    void changed();

private:
    QSet<QUuid> ids_;
};

} // namespace corvexa
