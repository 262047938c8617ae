#include "app/SheetFrame.h"

#include <QVBoxLayout>

#include "host/HostController.h"
#include "ui/LastingNoticeList.h"
#include "ui/NoticeCard.h"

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
        layout_->insertWidget(0, content, 1); // above the notice band, if any
}

void SheetFrame::showHostNotices(HostController& host)
{
    if (noticeBand_)
        return;
    // A band of its own at the foot, kept whether a notice shows or not, so
    // nothing in the sheet moves when one comes or goes; the content keeps
    // its least size above it.
    noticePlaces_ = NoticeCard::makeBand(QStringLiteral("sheet-notice"), QMargins(8, 0, 8, 4), this, true);
    noticeBand_ = noticePlaces_.band;
    layout_->addWidget(noticeBand_);
    // Over their places at the foot; a long message grows up over the content.
    auto* notice = new NoticeCard(host, this, NoticeCard::Style::strip);
    notice->setObjectName(QStringLiteral("sheet-notice-card"));
    notice->placeOver(noticePlaces_.place, true);
    auto* lasting = new LastingNoticeList(host, this);
    lasting->setObjectName(QStringLiteral("sheet-lasting-notices"));
    lasting->placeOver(noticePlaces_.lastingPlace, true);
    const auto showPlaces = [this, &host] {
        noticePlaces_.showPlaces(host.systemNotice().has_value(), !host.lastingNotices().isEmpty());
    };
    connect(&host, &HostController::systemNoticeChanged, this, showPlaces);
    connect(&host, &HostController::lastingNoticesChanged, this, showPlaces);
    showPlaces();
    if (minimumHeight() > 0)
        setMinimumHeight(minimumHeight() + noticeBand_->height());
}

} // namespace corvexa
