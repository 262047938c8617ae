#pragma once
// A sheet of the main window: our own window-modal dialog holding one
// content view, at least its minimum size. It opens with open() (never
// blocks) and reports its end through finished(int). A sheet whose content
// another folder has not lent yet shows empty at its minimum size.

#include <QDialog>
#include <QPointer>

class QVBoxLayout;

namespace corvexa {

class SheetFrame : public QDialog {
    Q_OBJECT
public:
    SheetFrame(QWidget* parent, const QString& objectName, QSize minimumSize, QWidget* content = nullptr);

    // Replaces the content (the sheet takes ownership).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

private:
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
};

} // namespace corvexa
