#pragma once
// The placeholder for missing content: a large symbol, a title and a short
// description, centred in whatever space it is given.

#include <QWidget>

class QLabel;

namespace corvexa {

class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    // `titleKey` and `descriptionKey` are localization keys.
    EmptyStateView(const QString& symbol, const QString& titleKey, const QString& descriptionKey,
                   QWidget* parent = nullptr);

    QString title() const;
    QString description() const;

private:
    QLabel* title_;
    QLabel* description_;
};

} // namespace corvexa
