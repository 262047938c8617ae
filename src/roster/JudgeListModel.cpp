/*
 * Supplies the judges as a one-column table and paints each row. The model answers three roles for
 * a judge: the display text, the event's name and whether it is a head judge. The delegate reads
 * these back through the index and never sees the Judge itself, so the two must agree on the
 * roles.
 */
#include "roster/JudgeListModel.h"

#include <QApplication>
#include <QPainter>

#include "model/Texts.h"
#include "roster/RosterTexts.h"
#include "ui/Tints.h"

namespace corvexa {

JudgeListModel::JudgeListModel(QObject* parent)
    : RecordTableModel<Judge>({Column{QStringLiteral("Judge"),
                                      [](const Judge& judge, int role) -> QVariant {
                                          switch (role) {
                                          case Qt::DisplayRole:
                                              // The placeholders are filled in order, giving for
                                              // example "Judge A • Ann".
                                              return fillPlaceholders(QStringLiteral("%@ %@ • %@"),
                                                                      {localizedText(QStringLiteral("Judge")),
                                                                       rawValue(judge.slot), judge.name});
                                          case EventRole:
                                              return localizedEventName(judge.apparatus);
                                          case HeadJudgeRole:
                                              return judge.isHeadJudge;
                                          // An empty value leaves fonts, colours and the like to
                                          // the view's defaults.
                                          default:
                                              return {};
                                          }
                                      }}},
                              parent)
{
}

QSize JudgeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width is fixed whatever the text, as paint shortens a long name; a font 16 high gives a
    // row of 30.
    return {240, QFontMetrics(option.font).height() + 14};
}

void JudgeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The style draws just the row's panel, with its selection; the texts are drawn by hand below.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    painter->save();
    const QRect row = option.rect.adjusted(10, 0, -10, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The right edge of the space still free; each text drawn moves it left. From 229, a 16-wide
    // "CJ" leaves 205, and a 60-wide event then leaves 133.
    int right = row.right();
    if (index.data(JudgeListModel::HeadJudgeRole).toBool()) {
        QFont caption = option.font;
        caption.setBold(true);
        caption.setPointSizeF(option.font.pointSizeF() * 0.85);
        const QString cj = localizedText(QStringLiteral("CJ"));
        const int width = QFontMetrics(caption).horizontalAdvance(cj);
        painter->setFont(caption);
        // On a selected row the highlight's text colour replaces the tint, which is meant for the
        // normal background.
        painter->setPen(selected ? text : tintText(Tint::action));
        painter->drawText(QRect(right - width, row.top(), width, row.height()), Qt::AlignVCenter | Qt::AlignRight, cj);
        right -= width + 8;
    }
    const QString event = index.data(JudgeListModel::EventRole).toString();
    const QFontMetrics metrics(option.font);
    const int eventWidth = metrics.horizontalAdvance(event);
    painter->setFont(option.font);
    painter->setPen(selected ? text : option.palette.color(QPalette::PlaceholderText));
    painter->drawText(QRect(right - eventWidth, row.top(), eventWidth, row.height()), Qt::AlignVCenter | Qt::AlignRight,
                      event);
    right -= eventWidth + 12;
    painter->setPen(text);
    // The name comes last and gets what remains; max keeps the width from going negative in a
    // narrow row.
    painter->drawText(QRect(row.left(), row.top(), std::max(0, right - row.left()), row.height()),
                      Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, right - row.left()));
    painter->restore();
}

} // namespace corvexa
