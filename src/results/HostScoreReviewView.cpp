#include "results/HostScoreReviewView.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "host/HostController.h"
#include "model/Texts.h"
#include "ui/TextContrast.h"
#include "ui/Tints.h"
#include "ui/HostSettings.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

// The colours of a line's meanings, deep enough to read on the panel in
// every background style.
QColor red()
{
    return tintTextOnPanels(Tint::error);
}
QColor orange()
{
    return tintTextOnPanels(Tint::attention);
}
QColor yellow()
{
    static const QColor readable = readableOnPanels(QColor(0xb8, 0x8a, 0x00));
    return readable;
}
QColor secondary()
{
    return tintTextOnPanels(Tint::secondary);
}

constexpr int kRowHeight = 30;

// A text's whole width, rounded up: a text drawn in a box that wide is never
// cut or elided by a rounding.
int wholeTextWidth(const QString& text, const QFont& font)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}

// The empty state: a rounded card with an hourglass and "No scores yet".
class EmptyCard : public QWidget {
public:
    EmptyCard()
    {
        setObjectName(QStringLiteral("score-review-empty"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addStretch(1);
        auto* icon = new QLabel;
        // The secondary grey, deep enough to read on the panel in every style.
        icon->setPixmap(symbolIcon(QStringLiteral("hourglass"), readableOnPanels(secondary(), kPaintedIconContrast), 22)
                            .pixmap(22, 22));
        icon->setAlignment(Qt::AlignCenter);
        auto* text = new QLabel(localizedText(QStringLiteral("No scores yet")));
        text->setObjectName(QStringLiteral("score-review-empty-text"));
        text->setAlignment(Qt::AlignCenter);
        QFont font = text->font();
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        text->setFont(font);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(readableOnPanels(secondary()).name()));
        layout->addWidget(icon);
        layout->addSpacing(12);
        layout->addWidget(text);
        layout->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(20, 20, -20, -20);
        QPainterPath path;
        path.addRoundedRect(card.center().x() - card.width() / 2, card.center().y() - 100, card.width(), 200, 20, 20);
        painter.fillPath(path, QColor(255, 255, 255, 110));
        painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
        painter.drawPath(path);
    }
};

} // namespace

QList<ReviewLineText> layOutReviewLine(const ReviewLine& line, const QRect& rowRect, const QFont& baseFont,
                                       const QColor& textColor)
{
    QList<ReviewLineText> pieces;
    const QRect r = rowRect.adjusted(8, 2, -8, -2);
    QFont headline = baseFont;
    headline.setWeight(QFont::DemiBold);
    QFont mono = headline;
    mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    QFont caption = baseFont;
    if (caption.pointSizeF() > 0)
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
    else
        caption.setPixelSize(std::max(1, int(caption.pixelSize() * 0.85)));
    const auto left = Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto rightAligned = Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);

    // The value always shows whole: "9.20 → 9.35", "SCR", "-0.50 → 8.90".
    struct Part {
        QString text;
        QFont font;
        QColor color;
        int gapAfter = 8;
    };
    QList<Part> value;
    switch (line.kind) {
    case ReviewLine::Kind::scratch: {
        QFont bold = headline;
        bold.setBold(true);
        value.push_back({line.value, bold, red()});
        break;
    }
    case ReviewLine::Kind::normal: value.push_back({line.value, mono, textColor}); break;
    case ReviewLine::Kind::deduction:
        value.push_back({line.value, headline, red(), 6});
        value.push_back({QStringLiteral("→"), headline, secondary(), 6});
        value.push_back({line.net, mono, yellow()});
        break;
    }
    int x = r.left();
    for (const Part& part : value) {
        const int w = wholeTextWidth(part.text, part.font);
        pieces.push_back({part.text, QRect(x, r.top(), w, r.height()), part.font, part.color, left});
        x += w + part.gapAfter;
    }

    // On the right, whole: the pencil and the event; then the judge,
    // shortened only when the name would have no room left at all.
    int right = r.right() + 1;
    auto rightText = [&](const QString& s, const QFont& f, const QColor& c, int width) {
        if (s.isEmpty() || width <= 0)
            return;
        const QString shown = width >= wholeTextWidth(s, f) ? s : QFontMetrics(f).elidedText(s, Qt::ElideRight, width);
        pieces.push_back({shown, QRect(right - width, r.top(), width, r.height()), f, c, rightAligned});
        right -= width + 8;
    };
    if (line.corrected)
        rightText(QStringLiteral("✎"), caption, orange(), wholeTextWidth(QStringLiteral("✎"), caption));
    rightText(line.event, caption, textColor, wholeTextWidth(line.event, caption));
    const int nameRoom = 2 * wholeTextWidth(QStringLiteral("W…"), headline);
    rightText(line.judge, caption, textColor,
              std::min(wholeTextWidth(line.judge, caption), std::max(0, right - x - nameRoom - 8)));

    // The athlete fills what is left, shortened with "…" when narrow.
    const QColor nameColor = line.missingFederationID ? orange() : textColor;
    const QString warning = line.missingFederationID ? QStringLiteral(" ⚠") : QString();
    const int available = std::max(0, right - x);
    const int warningWidth = warning.isEmpty() ? 0 : wholeTextWidth(warning, caption);
    const int nameRoomLeft = std::max(0, available - warningWidth);
    const QString name = wholeTextWidth(line.athlete, headline) <= nameRoomLeft
                             ? line.athlete
                             : QFontMetrics(headline).elidedText(line.athlete, Qt::ElideRight, nameRoomLeft);
    const int nameWidth = std::min(nameRoomLeft, wholeTextWidth(name, headline));
    pieces.push_back({name, QRect(x, r.top(), nameWidth, r.height()), headline, nameColor, left});
    if (!warning.isEmpty())
        pieces.push_back({warning, QRect(x + nameWidth, r.top(), warningWidth, r.height()), caption, nameColor, left});
    return pieces;
}

namespace {

// Draws one review line across the row.
class ReviewLineDelegate : public QStyledItemDelegate {
public:
    explicit ReviewLineDelegate(const RecordTableModel<ReviewLine>& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , model_(model)
    {
    }

    // As wide as the list makes it: lines never scroll sideways.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(1, kRowHeight); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.isValid() || index.row() >= model_.rowCount())
            return;
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        for (const ReviewLineText& piece :
             layOutReviewLine(model_.row(index.row()), option.rect, option.font, option.palette.color(QPalette::Text))) {
            painter->setFont(piece.font);
            painter->setPen(piece.color);
            painter->drawText(piece.box, int(piece.alignment), piece.text);
        }
        painter->restore();
    }

private:
    const RecordTableModel<ReviewLine>& model_;
};

} // namespace

HostScoreReviewView::HostScoreReviewView(HostController& host, HostSettings& settings, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , settings_(settings)
{
    setObjectName(QStringLiteral("score-review-view"));
    model_ = new RecordTableModel<ReviewLine>(
        {{QString(), [](const ReviewLine& line, int role) -> QVariant {
              if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                  return QStringList{line.value, line.net, line.athlete, line.judge, line.event}.join(u' ').simplified();
              return {};
          }}},
        this);

    stack_ = new QStackedWidget;
    empty_ = new EmptyCard;
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("score-review-list"));
    list_->setModel(model_);
    list_->setItemDelegate(new ReviewLineDelegate(*model_, list_));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    stack_->addWidget(empty_);
    stack_->addWidget(list_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    for (auto signal : {&HostController::scoreLogsChanged, &HostController::athletesChanged,
                        &HostController::connectedJudgesChanged, &HostController::meetChanged,
                        &HostController::isDemoModeChanged, &HostController::activeSessionIDChanged,
                        &HostController::sessionsChanged})
        connect(&host_, signal, this, &HostScoreReviewView::scheduleRefresh);
    connect(&settings_, &HostSettings::showAllLogsChanged, this, &HostScoreReviewView::refresh);
    refresh();
}

bool HostScoreReviewView::isShowingEmptyState() const
{
    return stack_->currentWidget() == empty_;
}

void HostScoreReviewView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        if (refreshQueued_)
            refresh();
    });
}

void HostScoreReviewView::refresh()
{
    refreshQueued_ = false;
    const QList<ReviewLine> lines = reviewLines(host_, reviewLogs(host_, settings_));
    model_->setRows(lines);
    stack_->setCurrentWidget(lines.isEmpty() ? empty_ : static_cast<QWidget*>(list_));
}

} // namespace corvexa
