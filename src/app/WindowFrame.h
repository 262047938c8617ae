#pragma once
// A window of its own with a localized title and a default size, holding one
// content view. Windows whose views come from other folders start as a frame
// and get their content set at registration.

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace corvexa {

class WindowFrame : public QWidget {
    Q_OBJECT
public:
    WindowFrame(const QString& titleKey, QSize defaultSize, QWidget* content = nullptr, QWidget* parent = nullptr);

    // Replaces the content (the frame takes ownership).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

private:
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
};

} // namespace corvexa
