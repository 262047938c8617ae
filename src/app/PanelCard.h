#pragma once
// A titled panel card of the dashboard: a header row (title, optional
// accessory controls, flexible space), a divider, and the content with 8
// points of padding, on the shared panel look.

#include <QPointer>

#include "ui/GlassPanel.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace corvexa {

class PanelCard : public GlassPanel {
    Q_OBJECT
public:
    // `titleKey` is a localization key ("setup", "meet_control", ...).
    PanelCard(HostSettings& settings, const QString& titleKey, QWidget* accessory, QWidget* body,
              QWidget* parent = nullptr);

    QString titleKey() const { return titleKey_; }
    QLabel* titleLabel() const { return title_; }
    QWidget* body() const { return body_; }
    // Replaces the content under the header (the card takes ownership).
    void setBody(QWidget* body);

private:
    QString titleKey_;
    QLabel* title_;
    QVBoxLayout* bodyLayout_;
    QPointer<QWidget> body_;
};

} // namespace corvexa
