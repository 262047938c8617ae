#pragma once
// The host's notice card: the title "Corvexa", the notice's message, a
// check-mark symbol and a close button. It shows HostController.systemNotice
// and hides itself while there is none; its close button clears the notice,
// which removes it from every window that shows it.

#include <QWidget>

class QLabel;
class QToolButton;

namespace corvexa {

class HostController;

class NoticeCard : public QWidget {
    Q_OBJECT
public:
    explicit NoticeCard(HostController& host, QWidget* parent = nullptr);

    QString message() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    HostController& host_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* message_;
    QToolButton* close_;
};

} // namespace corvexa
