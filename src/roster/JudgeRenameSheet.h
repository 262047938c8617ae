#pragma once
// The small sheet that names a judge device: a name field with Cancel and
// Save. Save hands the name on trimmed of spaces and tabs and is disabled
// while that leaves nothing; Return saves. Opens with open() and never
// blocks, with the name it starts from selected, so typing replaces it.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace corvexa {

class JudgeRenameSheet : public QDialog {
    Q_OBJECT
public:
    JudgeRenameSheet(const QString& name, std::function<void(const QString&)> onSave, std::function<void()> onCancel,
                     QWidget* parent = nullptr);

    QString name() const;
    // The name without spaces (any width) and tabs around it; line breaks stay.
    static QString trimmedName(const QString& name);
    void save();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* field_;
    QPushButton* save_;
    std::function<void(const QString&)> onSave_;
    std::function<void()> onCancel_;
    bool done_ = false;
};

} // namespace corvexa
