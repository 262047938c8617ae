/*
 * Keeps one content view filling the window without margins, and lets a later view take its place.
 */
#include "app/WindowFrame.h"

#include <QVBoxLayout>

#include "model/Texts.h"
#include "ui/CloseKeys.h"

namespace corvexa {

WindowFrame::WindowFrame(const QString& titleKey, QSize defaultSize, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this))
{
    setWindowTitle(localizedText(titleKey));
    layout_->setContentsMargins(0, 0, 0, 0);
    resize(defaultSize);
    setContent(content);
    closesOnEscapeAndCtrlW(this);
}

void WindowFrame::setContent(QWidget* content)
{
    // Null once the old view was destroyed elsewhere; deleteLater() lets a view still handling an
    // event finish.
    if (content_)
        content_->deleteLater();
    content_ = content;
    if (content)
        layout_->addWidget(content);
}

} // namespace corvexa
