#pragma once
// The awards window's sidebar: the title, the scope picker ("Full Meet" then
// each session, shown only when the meet has sessions), the all-around row
// and one row per scoring event. Rows and picker write the window's mode and
// scope through modeChosen() and scopeChosen().

#include <QList>
#include <QWidget>

#include "model/EventType.h"
#include "model/MeetSession.h"
#include "results/AwardsTypes.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace corvexa {

class AwardsSidebar : public QWidget {
    Q_OBJECT
public:
    explicit AwardsSidebar(QWidget* parent = nullptr);

    // Rebuilds the rows and the picker; `scope` is the window's current one
    // (no choice is shown selected when its session is gone).
    void update(const QList<EventType>& events, const QList<MeetSession>& sessions, const AwardsScope& scope);

    QWidget* scopeSection() const { return scopeSection_; }
    QComboBox* scopePicker() const { return picker_; }
    // The all-around row, then one per event.
    const QList<QPushButton*>& rows() const { return rows_; }

Q_SIGNALS:
    void modeChosen(const corvexa::AwardsMode& mode);
    void scopeChosen(const corvexa::AwardsScope& scope);

private:
    QPushButton* makeRow(const QString& text, const QString& symbol, const AwardsMode& mode);

    QWidget* scopeSection_;
    QComboBox* picker_;
    QVBoxLayout* rowsLayout_;
    QList<QPushButton*> rows_;
    QList<EventType> events_;
    QList<std::pair<QString, QUuid>> listedSessions_; // as the picker lists them
    AwardsScope listedScope_;
    bool updating_ = false;
};

} // namespace corvexa
