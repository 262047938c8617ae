#include "app/SheetFrame.h"

#include <QVBoxLayout>

namespace corvexa {

SheetFrame::SheetFrame(QWidget* parent, const QString& objectName, QSize minimumSize, QWidget* content)
    : QDialog(parent)
    , layout_(new QVBoxLayout(this))
{
    setObjectName(objectName);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    layout_->setContentsMargins(0, 0, 0, 0);
    if (minimumSize.isValid())
        setMinimumSize(minimumSize);
    setContent(content);
}

void SheetFrame::setContent(QWidget* content)
{
    if (content_)
        content_->deleteLater();
    content_ = content;
    if (content)
        layout_->addWidget(content);
}

} // namespace corvexa
