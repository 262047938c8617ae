#pragma once
// A sheet of the main window: our own window-modal dialog holding one
// content view, at least its minimum size, and on request the host's
// notices at its foot. It opens with open() (never blocks) and reports its
// end through finished(int). A sheet whose content
// another folder has not lent yet shows empty at its minimum size.

#include <QDialog>
#include <QPointer>

#include "ui/NoticeCard.h"

class QVBoxLayout;

namespace corvexa {

class HostController;

class SheetFrame : public QDialog {
    Q_OBJECT
public:
    SheetFrame(QWidget* parent, const QString& objectName, QSize minimumSize, QWidget* content = nullptr);

    // Replaces the content (the sheet takes ownership).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Shows the host's notices at the sheet's foot too, so the outcome of
    // what the director does in the sheet (a publish, an export) is seen
    // where they are, not behind the sheet: the passing notice's strip and,
    // beside it, the notices that last. They have a band of their own under
    // the content, kept while no notice shows.
    void showHostNotices(HostController& host);

private:
    QVBoxLayout* layout_;
    QWidget* noticeBand_ = nullptr;
    NoticeCard::Band noticePlaces_;
    QPointer<QWidget> content_;
};

} // namespace corvexa
