/*
 * Shows the host's lasting notices as a column of rows on a card laid over a place in the window.
 * Each change signal from the host runs refresh(), which reuses the rows that can stay, makes the
 * others and sets up the header, then ends in followPlace(), which computes the card's height and
 * reserves it in the place. Event filters on the place and its ancestors call followPlace() again
 * whenever the layout moves. Button clicks go straight to the host; the rows change only when the
 * host's signal comes back.
 */
#include "ui/LastingNoticeList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "host/LastingNotice.h"
#include "model/Texts.h"
#include "ui/NoticeCard.h"
#include "ui/ScoreQuestionCard.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"

namespace corvexa {

namespace {

// Measured from the widget's edge, not the painted frame, which paintEvent insets by 6, 2, 6 and
// 6: the content therefore keeps 12, 4, 6 and 4 from the frame.
constexpr int kLeft = 18;
constexpr int kTop = 6;
constexpr int kRight = 12;
constexpr int kBottom = 10;
constexpr int kSymbolSize = 22;

QPixmap symbolFor(NoticeKind kind)
{
    // Deep enough for the symbol's white mark inside to read, as on the notice card.
    const QColor tint = fillUnder(kind == NoticeKind::error ? QColor(215, 0, 21) : QColor(88, 86, 214));
    return symbolIcon(NoticeCard::symbolFor(kind), tint, kSymbolSize).pixmap(kSymbolSize, kSymbolSize);
}

void inkBlack(QWidget* widget)
{
    QPalette ink = widget->palette();
    ink.setColor(QPalette::WindowText, Qt::black);
    ink.setColor(QPalette::Text, Qt::black);
    widget->setPalette(ink);
}

} // namespace

// The rows' box starts without a parent; the scroll area takes ownership of it in setWidget below.
// The list begins with whatever notices the host already holds, because refresh() is called once
// after connecting.
LastingNoticeList::LastingNoticeList(HostController& host, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , header_(new QWidget(this))
    , headerSymbol_(new QLabel(header_))
    , headerText_(new QLabel(header_))
    , newest_(new QLabel(header_))
    , fold_(new QToolButton(header_))
    , scroll_(new QScrollArea(this))
    , rowsBox_(new QWidget)
    , rows_(new QVBoxLayout(rowsBox_))
{
    setObjectName(QStringLiteral("lasting-notices"));
    inkBlack(this);
    setMaximumWidth(720);

    header_->setObjectName(QStringLiteral("lasting-notices-header"));
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    headerText_->setObjectName(QStringLiteral("lasting-notices-count"));
    QFont bold = headerText_->font();
    bold.setWeight(QFont::DemiBold);
    headerText_->setFont(bold);
    headerText_->setStyleSheet(QStringLiteral("color: black;"));
    fold_->setObjectName(QStringLiteral("lasting-notices-fold"));
    fold_->setAutoRaise(true);
    fold_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fold_->setStyleSheet(QStringLiteral("QToolButton { color: black; }"));
    connect(fold_, &QToolButton::clicked, this, [this] { setFolded(!folded_); });
    newest_->setObjectName(QStringLiteral("lasting-notices-newest"));
    newest_->setStyleSheet(QStringLiteral("color: black;"));
    // With the width hint ignored, a long message cannot widen the header. The label gets what
    // room is left and its text is shortened to fit.
    newest_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's width is settled by the layout after refresh() has run, so the text is shortened
    // again on each resize.
    newest_->installEventFilter(this);
    headerRow->addWidget(headerSymbol_, 0, Qt::AlignVCenter);
    headerRow->addWidget(headerText_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    headerRow->addWidget(newest_, 1, Qt::AlignVCenter);
    headerRow->addWidget(fold_, 0, Qt::AlignVCenter);

    rowsBox_->setObjectName(QStringLiteral("lasting-notices-rows"));
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    scroll_->setObjectName(QStringLiteral("lasting-notices-scroll"));
    scroll_->setWidget(rowsBox_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kLeft, kTop, kRight, kBottom);
    column->setSpacing(4);
    column->addWidget(header_);
    column->addWidget(scroll_, 1);

    connect(&host_, &HostController::lastingNoticesChanged, this, &LastingNoticeList::refresh);
    refresh();
}

// Finds labels by object name at any depth, so those inside a question card count as well. A
// message with two shown question lines comes back as one string of three lines.
QStringList LastingNoticeList::messages() const
{
    // In the rows' order; a card of questions with the lines it shows.
    QStringList texts;
    for (int i = 0; i < rows_->count(); ++i) {
        const QWidget* row = rows_->itemAt(i)->widget();
        if (!row)
            continue;
        for (const QLabel* label : row->findChildren<QLabel*>(QStringLiteral("lasting-notice-message"))) {
            QString text = label->text();
            for (const QLabel* line : row->findChildren<QLabel*>(QStringLiteral("score-question-line")))
                if (!line->parentWidget()->isHidden())
                    text += u'\n' + line->text();
            texts.push_back(text);
        }
    }
    return texts;
}

// Builds the row for one notice: symbol, then a question card, a plain message or a message with
// choice buttons, then the close button if the notice allows it. The row is a child of the rows'
// box, but refresh() adds it to the layout.
QWidget* LastingNoticeList::makeRow(const LastingNotice& notice)
{
    auto* row = new QWidget(rowsBox_);
    row->setObjectName(QStringLiteral("lasting-notice"));
    row->setProperty("key", notice.key);
    row->setProperty("deviceCode", notice.deviceCode);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* symbol = new QLabel(row);
    symbol->setObjectName(QStringLiteral("lasting-notice-symbol"));
    symbol->setPixmap(symbolFor(notice.kind));
    symbol->setProperty("symbol", NoticeCard::symbolFor(notice.kind));
    auto* message = new QLabel(notice.message, row);
    message->setObjectName(QStringLiteral("lasting-notice-message"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setStyleSheet(QStringLiteral("color: black;"));
    message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    if (notice.asksScoreQuestions) {
        // The question card is given the whole notice, so this label is not needed. Left alive, it
        // would float unplaced in the row and messages() would find it by its name.
        delete message;
        layout->addWidget(new ScoreQuestionCard(host_, notice, row), 1);
    } else if (notice.choices.isEmpty()) {
        layout->addWidget(message, 1);
    } else {
        // The director's choices, one line of buttons per entry asked about.
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(message);
        QHBoxLayout* line = nullptr;
        QUuid lineOf;
        for (const NoticeChoice& choice : notice.choices) {
            // A new line starts whenever the entry differs from that of the button before: entries
            // A, A, B give two lines, while A, B, A would give three. The null check opens the
            // first line even if its entry ID equals the default one.
            if (!line || choice.entryID != lineOf) {
                line = new QHBoxLayout;
                line->setSpacing(6);
                column->addLayout(line);
                lineOf = choice.entryID;
            }
            auto* button = new QPushButton(choice.label, row);
            button->setObjectName(QStringLiteral("lasting-notice-choice"));
            button->setProperty("entryID", choice.entryID);
            button->setProperty("entryCounts", choice.entryCounts);
            button->setStyleSheet(QStringLiteral("color: black;"));
            // The ID and the flag are captured by value, because the notice is only borrowed for
            // this call and the button outlives it.
            connect(button, &QPushButton::clicked, this,
                    [this, id = choice.entryID, counts = choice.entryCounts] { host_.chooseScore(id, counts); });
            line->addWidget(button);
        }
        layout->addLayout(column, 1);
    }
    if (notice.closable) {
        auto* close = new QToolButton(row);
        close->setObjectName(QStringLiteral("lasting-notice-close"));
        close->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), QColor(20, 20, 20), 20));
        close->setIconSize(QSize(20, 20));
        close->setAutoRaise(true);
        close->setToolTip(localizedText(QStringLiteral("Close")));
        connect(close, &QToolButton::clicked, this, [this, key = notice.key] { host_.closeLastingNotice(key); });
        layout->addWidget(close, 0, Qt::AlignTop);
    }
    return row;
}

// Works in passes over the old and new notices: empty the layout, pick the rows to keep, drop the
// rest, then add rows in the host's order. Only after that are the header and the visibility set,
// since they depend on the number of notices and on the folding.
void LastingNoticeList::refresh()
{
    const QList<LastingNotice>& notices = host_.lastingNotices();
    // A row stays while its notice does not change (a card of questions
    // keeps its rows and its place while its text follows the meet); the
    // others are made again. The notice that came last is the one a folded
    // list names.
    const QSet<QString> before(keys_.cbegin(), keys_.cend());
    // Deleting a layout item leaves its widget alone; the rows remain children of the box and are
    // added again below in the new order.
    while (QLayoutItem* item = rows_->takeAt(0))
        delete item;
    QHash<QString, std::pair<LastingNotice, QWidget*>> kept;
    for (const LastingNotice& notice : notices) {
        const auto shown = shown_.constFind(notice.key);
        if (shown == shown_.cend())
            continue;
        const LastingNotice& was = shown->first;
        // A question card may change its text and keep its row, but only if the kind is the same
        // too, because the symbol is drawn once, in makeRow(). Any other difference means a new
        // row.
        if (was == notice || (was.asksScoreQuestions && notice.asksScoreQuestions && was.kind == notice.kind)) {
            if (auto* card = shown->second->findChild<ScoreQuestionCard*>())
                card->setMessage(notice.message);
            kept.insert(notice.key, {notice, shown->second});
        }
    }
    for (auto shown = shown_.cbegin(); shown != shown_.cend(); ++shown)
        if (!kept.contains(shown.key())) {
            // Hidden at once, as deletion waits for the event loop and the old row would otherwise
            // stay painted beside its replacement. The wait also matters when this runs from a
            // click on a button inside that very row.
            shown->second->hide();
            shown->second->deleteLater();
        }
    shown_.clear();
    keys_.clear();
    bool anyError = false;
    bool newestOpen = false;
    for (const LastingNotice& notice : notices) {
        keys_.push_back(notice.key);
        // Compared with the keys of the previous refresh. If the list was a, b and is now a, c, b,
        // d, both c and d are new and d wins as the later one. With no new key the earlier choice
        // stands.
        if (!before.contains(notice.key))
            newestKey_ = notice.key;
        anyError = anyError || notice.kind == NoticeKind::error;
        const auto keep = kept.constFind(notice.key);
        QWidget* row = keep != kept.cend() ? keep->second : makeRow(notice);
        shown_.insert(notice.key, {notice, row});
        rows_->addWidget(row);
    }
    newestMessage_.clear();
    for (const LastingNotice& notice : notices)
        if (notice.key == newestKey_) {
            newestMessage_ = notice.message;
            newestOpen = true;
        }
    // The notice that came last has been closed, so a folded list names the last one in the host's
    // order instead.
    if (!newestOpen && !notices.isEmpty())
        newestMessage_ = notices.last().message;

    // A single notice has no header, so it also has no fold button; its row is therefore shown
    // even while the list counts as folded.
    const bool several = notices.size() > 1;
    header_->setVisible(several);
    headerSymbol_->setPixmap(symbolFor(anyError ? NoticeKind::error : NoticeKind::info));
    headerText_->setText(localizedText(QStringLiteral("lasting_notices_count")).arg(notices.size()));
    // Unfolded, the line holds nothing but takes the room between the count and the fold.
    if (!folded_)
        newestMessage_.clear();
    newest_->setToolTip(newestMessage_);
    // Uses the width the label has now; the event filter repeats this when the layout changes it.
    newest_->setText(newest_->fontMetrics().elidedText(newestMessage_, Qt::ElideRight, newest_->width()));
    fold_->setText(localizedText(folded_ ? QStringLiteral("Show all") : QStringLiteral("Fold")));
    fold_->setIcon(symbolIcon(folded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"), Qt::black, 14));
    scroll_->setVisible(!(several && folded_));
    if (parentWidget()) // never a window of its own
        setVisible(!notices.isEmpty());
    // Last, because the height depends on which of the header and the rows were just shown or
    // hidden.
    followPlace();
}

void LastingNoticeList::setFolded(bool folded)
{
    if (folded_ == folded)
        return;
    folded_ = folded;
    refresh();
}

// The ancestors are watched as well as the place: when one of them moves, the place shifts within
// the layer without getting a move event of its own. The walk stops at the list's parent, which is
// then added separately for its resizes.
void LastingNoticeList::placeOver(QWidget* place, bool growsUp)
{
    place_ = place;
    growsUp_ = growsUp;
    for (QWidget* w = place; w && w != parentWidget(); w = w->parentWidget())
        w->installEventFilter(this);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    followPlace();
}

void LastingNoticeList::followPlace()
{
    QWidget* layer = parentWidget();
    // Nothing to follow yet; the show event of the place leads back here through the filter.
    if (!place_ || !layer || !place_->isVisible())
        return;
    const int width = place_->width();
    // As high as the header and the rows need at this width.
    const int inner = std::max(1, width - kLeft - kRight);
    int height = kTop + kBottom;
    // Tests the header's own hidden state, since it does not count as visible while the list
    // itself is hidden, and the height would then come out too small.
    const bool headerShown = !header_->isHidden();
    if (headerShown)
        height += header_->sizeHint().height();
    if (!scroll_->isHidden()) {
        if (headerShown)
            height += layout()->spacing();
        // Messages wrap, so the rows' height depends on the width. With a header of 24 and rows of
        // 60 the sum is 6 + 10 + 24 + 4 + 60 = 104.
        height += rows_->totalHeightForWidth(inner);
    }
    // The place takes the card's height, and the band with it: the card
    // covers nothing of the window; past a share of its height the rows scroll.
    const int most = std::max(NoticeCard::stripHeight(), int(layer->height() * kMostOfHeight));
    height = std::clamp(height, NoticeCard::stripHeight(), most);
    // Changing the minimum triggers a new layout, whose events come back here through the filter;
    // leaving an equal height alone lets that settle.
    if (place_->minimumHeight() != height)
        place_->setMinimumHeight(height);
    // Never more than the layout has given the place (a window at its least
    // height cannot give all of it): the rows scroll.
    height = std::min(height, std::max(NoticeCard::stripHeight(), roomOf(place_)));
    const QPoint corner = place_->mapTo(layer, QPoint(0, 0));
    // Growing up, a card lower than its place sits at the place's bottom: corner 500, place 120
    // and card 100 give top 520, so both end at 620. A card as high as the place or higher starts
    // at the corner.
    const int top = growsUp_ ? corner.y() + std::max(height, place_->height()) - height : corner.y();
    setGeometry(corner.x(), top, width, height);
    raise();
}

bool LastingNoticeList::eventFilter(QObject* watched, QEvent* event)
{
    // Handled apart and returned early, so that the label's own resizes do not set off another
    // placing of the card.
    if (watched == newest_) {
        if (event->type() == QEvent::Resize)
            newest_->setText(newest_->fontMetrics().elidedText(newestMessage_, Qt::ElideRight, newest_->width()));
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        // The event itself still goes on to its widget, as the base class is asked for the result
        // below.
        followPlace();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void LastingNoticeList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The larger inset at the sides and the bottom leaves a margin around the frame inside the
    // widget.
    const QRectF card = QRectF(rect()).adjusted(6, 2, -6, -6);
    paintNoticeCardFrame(painter, card);
}

} // namespace corvexa
