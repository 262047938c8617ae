#pragma once
// The content of the "age-divisions" window: builds the meet's age divisions
// from the fifteen templates or by hand, lists them with the number of
// athletes in each, switches them on and off, and warns when an active
// division holds more than 12 athletes (on opening and after each template).

#include <QList>
#include <QWidget>

#include "host/HostController.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace corvexa {

struct AppContext;

class AgeDivisionsSetupView : public QWidget {
    Q_OBJECT
public:
    explicit AgeDivisionsSetupView(AppContext& context, QWidget* parent = nullptr);

    bool manualMode() const { return manualMode_; }
    void setManualMode(bool manual);
    bool showInactive() const { return showInactive_; }
    void setShowInactive(bool show);
    bool showSplitAlert() const { return showSplitAlert_; }
    const QList<AgeDivisionSplitSuggestion>& oversizedDivisions() const { return oversizedDivisions_; }

    QList<AgeDivision> visibleDivisions() const;
    // The athletes counted in a division: its name as their category, not scratched.
    int athleteCount(const AgeDivision& division) const;
    // "Level 4 • 9–11", or "Level 4 • 16+" without a maximum.
    static QString levelLine(const AgeDivision& division);

    void addManualDivision();
    void applyTemplate(AgeDivisionTemplate divisionTemplate);
    void checkOversizedDivisions();

    static constexpr int kSplitThreshold = 12;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeTemplateGroup(const QString& title, const QList<AgeDivisionTemplate>& templates);
    void scheduleRefresh();
    void refresh();
    void refreshMode();

    AppContext& ctx_;
    HostController& host_;
    bool manualMode_ = false;
    bool showInactive_ = false;
    bool showSplitAlert_ = false;
    bool refreshQueued_ = false;
    QList<AgeDivisionSplitSuggestion> oversizedDivisions_;

    QPushButton* templatesMode_;
    QPushButton* manualModeButton_;
    QWidget* templates_;
    QWidget* manual_;
    QLineEdit* name_;
    QLineEdit* level_;
    QLineEdit* minAge_;
    QLineEdit* maxAge_;
    QCheckBox* showInactiveToggle_;
    QVBoxLayout* rows_;
};

} // namespace corvexa
