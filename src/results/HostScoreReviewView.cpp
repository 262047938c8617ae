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
#include "ui/HostSettings.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

const QColor kRed(0xd7, 0x26, 0x1e);
const QColor kOrange(0xe0, 0x7b, 0x00);
const QColor kYellow(0xb8, 0x8a, 0x00); // a yellow that reads on a light panel
const QColor kSecondary(0x6e, 0x6e, 0x73);

constexpr int kRowHeight = 30;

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
        icon->setPixmap(symbolIcon(QStringLiteral("hourglass"), kSecondary, 22).pixmap(22, 22));
        icon->setAlignment(Qt::AlignCenter);
        auto* text = new QLabel(localizedText(QStringLiteral("No scores yet")));
        text->setObjectName(QStringLiteral("score-review-empty-text"));
        text->setAlignment(Qt::AlignCenter);
        QFont font = text->font();
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        text->setFont(font);
        text->setStyleSheet(QStringLiteral("color: #6e6e73;"));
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
        const ReviewLine& line = model_.row(index.row());
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        const QRect r = option.rect.adjusted(8, 2, -8, -2);
        QFont headline = option.font;
        headline.setWeight(QFont::DemiBold);
        QFont mono = headline;
        mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        QFont caption = option.font;
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        const QFontMetrics fm(headline);
        int x = r.left();
        auto text = [&](const QString& s, const QFont& f, const QColor& c, int width = -1) {
            painter->setFont(f);
            painter->setPen(c);
            const int w = width >= 0 ? width : QFontMetrics(f).horizontalAdvance(s);
            const QRect box(x, r.top(), std::max(0, std::min(w, r.right() - x)), r.height());
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(f).elidedText(s, Qt::ElideRight, box.width()));
            x += w + 8;
        };

        // The value.
        switch (line.kind) {
        case ReviewLine::Kind::scratch: {
            QFont bold = headline;
            bold.setBold(true);
            text(line.value, bold, kRed);
            break;
        }
        case ReviewLine::Kind::normal: text(line.value, mono, option.palette.color(QPalette::Text)); break;
        case ReviewLine::Kind::deduction:
            text(line.value, headline, kRed);
            x -= 2;
            text(QStringLiteral("→"), headline, kSecondary);
            x -= 2;
            text(line.net, mono, kYellow);
            break;
        }

        // The athlete; the judge, event and pencil on the right.
        int right = r.right();
        auto rightText = [&](const QString& s, const QFont& f, const QColor& c) {
            if (s.isEmpty())
                return;
            const int w = QFontMetrics(f).horizontalAdvance(s);
            painter->setFont(f);
            painter->setPen(c);
            painter->drawText(QRect(right - w, r.top(), w, r.height()), Qt::AlignRight | Qt::AlignVCenter, s);
            right -= w + 8;
        };
        if (line.corrected)
            rightText(QStringLiteral("✎"), caption, kOrange);
        rightText(line.event, caption, option.palette.color(QPalette::Text));
        rightText(line.judge, caption, option.palette.color(QPalette::Text));

        const QColor nameColor = line.missingFederationID ? kOrange : option.palette.color(QPalette::Text);
        const QString warning = line.missingFederationID ? QStringLiteral(" ⚠") : QString();
        const int available = std::max(0, right - x);
        painter->setFont(headline);
        painter->setPen(nameColor);
        const QString name = fm.elidedText(line.athlete, Qt::ElideRight,
                                           std::max(0, available - QFontMetrics(caption).horizontalAdvance(warning)));
        painter->drawText(QRect(x, r.top(), available, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (!warning.isEmpty()) {
            painter->setFont(caption);
            painter->drawText(QRect(x + fm.horizontalAdvance(name), r.top(), available, r.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, warning);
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
