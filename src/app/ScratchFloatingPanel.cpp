/*
 * Takes typed bib numbers, toggles the scratch of their holders through the host, and reports the
 * outcome in one joined notice. Text passes two stages: filterBibText() cleans the field at every
 * edit, and parseBibs() turns it into numbers when the button or Return calls applyScratches().
 * Dragging is separate: the mouse handlers only update two offsets and emit offsetChanged, and
 * whoever owns the card moves it.
 */
#include "app/ScratchFloatingPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"
#include "ui/LongPressDetector.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {
constexpr int kWidth = 260;
constexpr int kDragThreshold = 10;
} // namespace

ScratchFloatingPanel::ScratchFloatingPanel(HostController& host, Dialogs& dialogs, QWidget* parent)
    : QFrame(parent)
    , host_(host)
    , dialogs_(dialogs)
    , title_(new QLabel(localizedText(QStringLiteral("Scratch"))))
    , close_(new QToolButton)
    , field_(new QLineEdit)
    , scratch_(new QPushButton(localizedText(QStringLiteral("Scratch"))))
{
    setObjectName(QStringLiteral("scratch-panel"));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground, false);

    QFont headline = title_->font();
    headline.setBold(true);
    title_->setFont(headline);
    title_->setObjectName(QStringLiteral("scratch-title"));
    close_->setObjectName(QStringLiteral("scratch-close"));
    close_->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), QColor(20, 20, 20)));
    close_->setAutoRaise(true);
    close_->setToolTip(localizedText(QStringLiteral("Close")));
    field_->setObjectName(QStringLiteral("scratch-bib-field"));
    field_->setPlaceholderText(localizedText(QStringLiteral("Bib numbers (ex: 12,15,23)")));
    scratch_->setObjectName(QStringLiteral("scratch-apply"));
    scratch_->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: #d93a32; border-radius: 6px; padding: 5px; font-weight: 600; }"
        "QPushButton:pressed { background: #b02a24; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(title_);
    titleRow->addStretch(1);
    titleRow->addWidget(close_);
    column->addLayout(titleRow);
    column->addWidget(field_);
    column->addWidget(scratch_);

    connect(close_, &QToolButton::clicked, this, &ScratchFloatingPanel::closeRequested);
    // Held 2 s on the title with an empty roster: the demo meet.
    connect(new LongPressDetector(title_), &LongPressDetector::longPressed, this, [this] {
        if (host_.roster().athletes().isEmpty())
            host_.startDemoMode();
    });
    connect(scratch_, &QPushButton::clicked, this, &ScratchFloatingPanel::applyScratches);
    connect(field_, &QLineEdit::returnPressed, this, &ScratchFloatingPanel::applyScratches);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString filtered = filterBibText(text);
        // setText() emits textChanged again; the second pass finds nothing to filter, which ends
        // the recursion.
        if (filtered != text) {
            // Computed before setText(), which moves the cursor to the end. Typing "a" after "12"
            // gives cursor 3 less one removed character, so it lands at 2.
            const int cursor = int(field_->cursorPosition() - (text.size() - filtered.size()));
            field_->setText(filtered);
            field_->setCursorPosition(std::max(0, cursor));
        }
    });
}

QString ScratchFloatingPanel::filterBibText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        // Walk code points, so numbers outside the basic plane count too.
        char32_t code = it->unicode();
        QString piece(*it);
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(*it, *(it + 1));
            piece.append(*(it + 1));
            ++it;
        }
        // Numeric characters of other scripts pass here too, though parseBibs() reads ASCII digits
        // alone.
        if (QChar::isNumber(code) || code == U',' || code == U' ')
            out.append(piece);
    }
    return out;
}

// Skips a piece that does not read instead of rejecting the whole text: "12, 15,,1 2" gives 12 and
// 15, because the blank inside "1 2" is not a digit. Duplicates are kept, so "12,12" toggles the
// same bib twice.
QList<int> ScratchFloatingPanel::parseBibs(const QString& text)
{
    QList<int> bibs;
    for (const QString& rawPiece : text.split(u',', Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        qsizetype end = rawPiece.size();
        auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
        while (start < end && isBlank(rawPiece.at(start)))
            ++start;
        while (end > start && isBlank(rawPiece.at(end - 1)))
            --end;
        const QString piece = rawPiece.mid(start, end - start);
        if (piece.isEmpty())
            continue;
        // toInt() alone would also accept a sign, as in "-5".
        const bool asciiDigits = std::all_of(piece.cbegin(), piece.cend(),
                                             [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        const int bib = asciiDigits ? piece.toInt(&ok) : 0;
        // A number too large for int leaves ok false and is dropped.
        if (ok)
            bibs.push_back(bib);
    }
    return bibs;
}

void ScratchFloatingPanel::applyScratches()
{
    const QList<int> bibs = parseBibs(field_->text());
    // With nothing readable the card stays open, so the text can be corrected.
    if (bibs.isEmpty())
        return;
    // What each bib did, told in a passing notice: the panel closes, and the
    // list may not show the athlete.
    QStringList told;
    bool changed = false;
    // Reports what really changed by comparing the athlete's state before and after the call, not
    // by assuming the toggle worked. An athlete missing afterwards, or with the same state, adds
    // no message.
    const auto toggle = [&](const QUuid& id, int bib, bool byBib) {
        const Athlete* before = host_.roster().find(id);
        // Copied out before the toggle, because the roster may change under the pointer; the
        // athlete is looked up again afterwards for the same reason.
        const bool wasScratched = before && before->isScratched;
        if (byBib)
            host_.toggleScratch(bib);
        else
            host_.toggleScratchOf(id);
        const Athlete* after = host_.roster().find(id);
        if (!after || after->isScratched == wasScratched)
            return;
        changed = true;
        const QString name = after->firstName + QLatin1Char(' ') + after->lastName;
        told << (after->isScratched ? localizedText(QStringLiteral("%1 (bib %2) scratched"))
                                    : localizedText(QStringLiteral("%1 (bib %2) back in, scratch lifted")))
                    .arg(name)
                    .arg(bib);
    };
    for (int bib : bibs) {
        // Looked up afresh for each bib, so earlier toggles in the same run are taken into
        // account.
        const QList<Athlete> holders = host_.roster().withBib(bib);
        if (holders.isEmpty()) {
            host_.toggleScratch(bib); // which logs that nobody has it
            told << localizedText(QStringLiteral("No athlete has bib %1")).arg(bib);
            continue;
        }
        if (holders.size() < 2) {
            toggle(holders.first().id, bib, true);
            continue;
        }
        // Never the first of them by chance: the director says which.
        Question question;
        question.title = localizedText(QStringLiteral("Which Athlete Has Bib %1?")).arg(bib);
        question.text = localizedText(QStringLiteral("Bib %1 is held by %2 athletes. Choose the one whose scratch "
                                                     "changes; the bib can be changed in the athlete editor."))
                            .arg(bib)
                            .arg(holders.size());
        // Cancel takes index 0 and the holders follow in list order, so button n stands for
        // holders.at(n - 1): with two holders, choice 2 is holders.at(1).
        question.buttons = {localizedText(QStringLiteral("Cancel"))};
        for (const Athlete& athlete : holders) {
            QString name = athlete.firstName + QLatin1Char(' ') + athlete.lastName;
            if (!athlete.club.isEmpty())
                name += QStringLiteral(" (") + athlete.club + QLatin1Char(')');
            if (athlete.isScratched)
                name += QStringLiteral(" — ") + localizedText(QStringLiteral("scratched"));
            question.buttons.push_back(name);
        }
        question.cancelButton = 0;
        question.defaultButton = 0;
        // Checked after the question, since a deleted panel's members, host_ included, must not be
        // touched.
        const QPointer<ScratchFloatingPanel> self(this);
        const int choice = dialogs_.ask(window(), question);
        if (!self)
            return; // the panel went while it asked
        if (choice >= 1 && choice <= holders.size())
            toggle(holders.at(choice - 1).id, bib, false);
    }
    // One successful toggle makes the whole notice a success, even beside unknown bibs; cancelling
    // the only question posts nothing.
    if (!told.isEmpty())
        host_.postSystemNotice(told.join(QStringLiteral("; ")), changed ? NoticeKind::success : NoticeKind::info);
    Q_EMIT closeRequested();
}

void ScratchFloatingPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressing_ = true;
        dragging_ = false;
        // Kept in global coordinates: the card moves under the pointer during a drag, so local
        // positions would shift with it.
        pressAt_ = event->globalPosition().toPoint();
    }
    QFrame::mousePressEvent(event);
}

void ScratchFloatingPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressing_)
        return QFrame::mouseMoveEvent(event);
    const QPoint translation = event->globalPosition().toPoint() - pressAt_;
    // The threshold applies to the start of a drag only. A move of (6, 3) measures 9 and is
    // ignored, (6, 4) measures 10 and starts it; after that even smaller distances are followed.
    if (!dragging_ && translation.manhattanLength() < kDragThreshold)
        return;
    dragging_ = true;
    dragOffset_ = translation;
    Q_EMIT offsetChanged();
}

void ScratchFloatingPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressing_ && dragging_) {
        // Folds the running drag into the resting offset and zeroes it before the signal, so the
        // sum of the two stays the same. A drag of (30, -10) from rest goes from (0, 0) + (30,
        // -10) to (30, -10) + (0, 0), and the card does not jump.
        offset_ += dragOffset_;
        dragOffset_ = QPoint();
        Q_EMIT offsetChanged();
    }
    pressing_ = false;
    dragging_ = false;
    QFrame::mouseReleaseEvent(event);
}

void ScratchFloatingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the outline, which is centred on the path, is not clipped at the
    // widget's edge.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(card, 14, 14);
    painter.fillPath(shape, QColor(250, 250, 252, 235));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawPath(shape);
}

} // namespace corvexa
