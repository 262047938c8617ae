#include "results/HostScoreReviewView.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "host/HostController.h"
#include "model/ScoreChoices.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"
#include "ui/ReturnKey.h"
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
// Between a line's texts and its control, and from the control to the edge.
constexpr int kControlGap = 8;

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
                                       const QColor& textColor, int rightRoom)
{
    QList<ReviewLineText> pieces;
    const QRect r = rowRect.adjusted(8, 2, -8 - std::max(0, rightRoom), -2);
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

// The review lines as the entries' ids in the list's order; a line's texts
// are made from the host's entry when the line is first asked for, and kept
// until its entry changes or the list is made again. Lines of entries the
// score book does not hold (demo samples) are given whole.
class ReviewLineModel : public QAbstractListModel {
public:
    ReviewLineModel(const HostController& host, QObject* parent)
        : QAbstractListModel(parent)
        , host_(host)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(ids_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        const ReviewLine& l = line(index.row());
        return QStringList{l.value, l.net, l.athlete, l.judge, l.event}.join(u' ').simplified();
    }

    const QUuid& idAt(int row) const { return ids_.at(row); }
    const ReviewLine& line(int row) const
    {
        const QUuid& id = ids_.at(row);
        auto found = made_.find(id);
        if (found == made_.end()) {
            const ScoreLog* entry = host_.scoreBook().find(id);
            ReviewLine made;
            if (entry)
                made = reviewLine(host_, *entry);
            else
                made.id = id;
            found = made_.insert(id, made);
        }
        return *found;
    }

    // The whole list afresh: the lines of the same entries in the same
    // order stay rows (their texts made again), any other list resets.
    void setLines(QList<QUuid> ids, const QList<ReviewLine>& given = {})
    {
        const bool same = ids == ids_;
        if (!same)
            beginResetModel();
        ids_ = std::move(ids);
        made_.clear();
        for (const ReviewLine& line : given)
            made_.insert(line.id, line);
        if (!same)
            endResetModel();
        else if (!ids_.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(ids_.size()) - 1));
    }
    void insertLine(int row, const QUuid& id)
    {
        beginInsertRows({}, row, row);
        ids_.insert(row, id);
        made_.remove(id);
        endInsertRows();
    }
    void removeLine(int row)
    {
        beginRemoveRows({}, row, row);
        made_.remove(ids_.at(row));
        ids_.removeAt(row);
        endRemoveRows();
    }
    // The entry of the row changed: its texts are made again when drawn.
    void lineChanged(int row)
    {
        made_.remove(ids_.at(row));
        Q_EMIT dataChanged(index(row), index(row));
    }

private:
    const HostController& host_;
    QList<QUuid> ids_;
    mutable QHash<QUuid, ReviewLine> made_;
};

namespace {

// Draws one review line across the row.
class ReviewLineDelegate : public QStyledItemDelegate {
public:
    explicit ReviewLineDelegate(const ReviewLineModel& model, QObject* parent)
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
        // A line with a control keeps its right end free for it.
        int rightRoom = 0;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            if (const QWidget* line = view->indexWidget(index))
                if (const auto* control = line->findChild<QToolButton*>())
                    rightRoom = control->sizeHint().width() + kControlGap;
        for (const ReviewLineText& piece : layOutReviewLine(model_.line(index.row()), option.rect, option.font,
                                                            option.palette.color(QPalette::Text), rightRoom)) {
            painter->setFont(piece.font);
            painter->setPen(piece.color);
            painter->drawText(piece.box, int(piece.alignment), piece.text);
        }
        painter->restore();
    }

private:
    const ReviewLineModel& model_;
};

} // namespace

HostScoreReviewView::HostScoreReviewView(HostController& host, HostSettings& settings, Dialogs* dialogs,
                                         QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , settings_(settings)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("score-review-view"));
    model_ = new ReviewLineModel(host_, this);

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

    // A change of the logs alone is applied line by line; a judge's status
    // or a roster change that no line shows changes nothing; anything else
    // lists every entry again.
    connect(&host_, &HostController::scoreLogsChanged, this, &HostScoreReviewView::scheduleLogRefresh);
    connect(&host_, &HostController::connectedJudgesChanged, this, [this] {
        judgesDue_ = true;
        scheduleLogRefresh();
    });
    connect(&host_, &HostController::athletesChanged, this, [this] {
        athletesDue_ = true;
        scheduleLogRefresh();
    });
    // The meet and its sessions: the lines read the meet's federation and
    // the active session's athletes only.
    for (auto signal : {&HostController::meetChanged, &HostController::sessionsChanged})
        connect(&host_, signal, this, [this] {
            contextDue_ = true;
            scheduleLogRefresh();
        });
    for (auto signal : {&HostController::isDemoModeChanged, &HostController::activeSessionIDChanged})
        connect(&host_, signal, this, &HostScoreReviewView::scheduleRefresh);
    // A choice made or changed, or its question asked again: which lines
    // offer a change.
    connect(&host_, &HostController::scoreChoicesChanged, this, [this] {
        choicesDue_ = true;
        scheduleLogRefresh();
    });
    connect(&settings_, &HostSettings::showAllLogsChanged, this, [this] {
        wholeListDue_ = true;
        refresh();
    });
    refresh();
}

QList<ReviewLine> HostScoreReviewView::lines() const
{
    QList<ReviewLine> lines;
    lines.reserve(model_->rowCount());
    for (int row = 0; row < model_->rowCount(); ++row)
        lines.push_back(model_->line(row));
    return lines;
}

QAbstractItemModel* HostScoreReviewView::model() const
{
    return model_;
}

bool HostScoreReviewView::isShowingEmptyState() const
{
    return stack_->currentWidget() == empty_;
}

void HostScoreReviewView::scheduleRefresh()
{
    wholeListDue_ = true;
    scheduleLogRefresh();
}

void HostScoreReviewView::scheduleLogRefresh()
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
    if (judgesDue_) {
        judgesDue_ = false;
        if (currentJudgeLabels() != judgeLabels_)
            wholeListDue_ = true;
    }
    if (contextDue_) {
        contextDue_ = false;
        if (host_.meet().federation.has_value() != federation_ || activeMembers() != members_)
            wholeListDue_ = true;
    }
    if (athletesDue_) {
        athletesDue_ = false;
        if (currentAthleteDigests() != athleteDigests_)
            wholeListDue_ = true;
    }
    if (wholeListDue_ || !applyLogChanges()) {
        rebuild();
        choicesDue_ = true;
    }
    if (std::exchange(choicesDue_, false))
        workOutChangeable();
    placeControls();
    stack_->setCurrentWidget(model_->rowCount() == 0 ? empty_ : static_cast<QWidget*>(list_));
}

void HostScoreReviewView::workOutChangeable()
{
    changeable_.clear();
    if (dialogs_)
        changeable_ = changeableChoices(host_.scoreBook());
}

// The entries a change of the choice holding this one would swap: what
// counts now (this entry, as it stands) and what would count instead (as the
// choice keeps it).
std::optional<HostScoreReviewView::Swap> HostScoreReviewView::swapOf(const QUuid& entryID) const
{
    const ScoreBook& book = host_.scoreBook();
    const auto question = changeable_.constFind(entryID);
    const ScoreLog* counts = book.find(entryID);
    const ScoreChoice* latest = question == changeable_.cend() ? nullptr : book.latestChoiceOf(*question);
    if (!counts || !latest)
        return std::nullopt;
    return Swap{*question, *counts, latest->entryCounts ? latest->standing : latest->entry, !latest->entryCounts};
}

QString HostScoreReviewView::changeText(const QUuid& entryID) const
{
    const std::optional<Swap> swap = swapOf(entryID);
    if (!swap)
        return {};
    return localizedText(QStringLiteral("choice_change_take")).arg(valueText(swap->instead), deviceText(swap->instead));
}

QWidget* HostScoreReviewView::makeControl(const QUuid& entryID)
{
    // As wide as the line, see-through: the line is drawn beneath it and the
    // button sits at its right end.
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("score-review-change-line"));
    line->setProperty("entryID", entryID);
    line->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 3, kControlGap, 3);
    layout->addStretch(1);
    auto* button = new QToolButton(line);
    button->setObjectName(QStringLiteral("score-review-change"));
    button->setProperty("entryID", entryID);
    button->setText(localizedText(QStringLiteral("choice_change")));
    button->setToolTip(changeText(entryID));
    button->setAccessibleName(localizedText(QStringLiteral("choice_change")));
    button->setFocusPolicy(Qt::StrongFocus);
    QFont small = button->font();
    small.setPixelSize(11);
    button->setFont(small);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 1px 8px; border-radius: 6px; color: %1;"
                                         " background: rgba(255, 255, 255, 200); border: 1px solid rgba(0, 0, 0, 60); }"
                                         "QToolButton:pressed { background: rgba(0, 0, 0, 40); }")
                              .arg(tintTextOnPanels(Tint::action).name())
                          + focusRingCss(QStringLiteral("QToolButton"), 6));
    returnPresses(button, button);
    // The question is asked a turn after the click, never inside it: the
    // line may go while it is up.
    connect(button, &QToolButton::clicked, this,
            [this, entryID] { QTimer::singleShot(0, this, [this, entryID] { askToChange(entryID); }); });
    layout->addWidget(button, 0, Qt::AlignVCenter);
    return line;
}

void HostScoreReviewView::askToChange(const QUuid& entryID)
{
    const std::optional<Swap> swap = swapOf(entryID);
    if (!swap || !dialogs_)
        return;
    const Athlete* athlete = host_.roster().find(swap->counts.athleteID);
    Question question;
    question.title = localizedText(QStringLiteral("choice_change_title"));
    question.text = localizedText(QStringLiteral("choice_change_text"))
                        .arg(athlete ? athlete->firstName + u' ' + athlete->lastName
                                     : localizedText(QStringLiteral("Unknown Athlete")),
                             localizedText(displayName(swap->counts.apparatus)), valueText(swap->counts),
                             deviceText(swap->counts), valueText(swap->instead), deviceText(swap->instead));
    question.buttons = {localizedText(QStringLiteral("Cancel")),
                        localizedText(QStringLiteral("choice_change_confirm")).arg(valueText(swap->instead))};
    question.cancelButton = 0;
    question.defaultButton = 0;
    question.destructiveButton = 1;
    const QPointer<HostScoreReviewView> self(this);
    const int answer = dialogs_->ask(this, question);
    if (!self || answer != 1)
        return;
    // The host refuses it, with a notice, once a later entry took the place.
    host_.chooseScore(swap->question, swap->entryCounts);
}

QString HostScoreReviewView::valueText(const ScoreLog& entry)
{
    return QString::number(entry.judgeValue(), 'f', 3);
}

QString HostScoreReviewView::deviceText(const ScoreLog& entry)
{
    return entry.deviceID.isEmpty() ? QStringLiteral("HOST") : entry.deviceID;
}

QToolButton* HostScoreReviewView::changeControl(const QUuid& entryID) const
{
    const QPointer<QWidget> line = controlled_.value(entryID);
    return line ? line->findChild<QToolButton*>(QStringLiteral("score-review-change")) : nullptr;
}

void HostScoreReviewView::noteChangeable(const QUuid& entryID)
{
    // An entry comes into a choice's hold only by a choice (which works the
    // lines out whole); a change of the logs can only end one.
    const auto held = changeable_.constFind(entryID);
    if (held != changeable_.cend() && !choiceHolds(host_.scoreBook(), *held, entryID))
        changeable_.erase(held);
}

int HostScoreReviewView::rowOf(const QUuid& entryID) const
{
    if (incremental_) {
        const auto found = placeByID_.constFind(entryID);
        if (found == placeByID_.cend())
            return -1;
        return int(std::lower_bound(places_.cbegin(), places_.cend(), *found) - places_.cbegin());
    }
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->idAt(row) == entryID)
            return row;
    return -1;
}

void HostScoreReviewView::placeControls()
{
    // Off the lines that offer no change now (a line that went took its
    // control with it).
    for (auto it = controlled_.begin(); it != controlled_.end();) {
        if (it.value().isNull()) {
            it = controlled_.erase(it);
            continue;
        }
        if (changeable_.contains(it.key()) && rowOf(it.key()) >= 0) {
            ++it;
            continue;
        }
        const int row = rowOf(it.key());
        if (row >= 0)
            list_->setIndexWidget(model_->index(row), nullptr);
        else
            it.value()->deleteLater();
        it = controlled_.erase(it);
    }
    // On the lines that offer one.
    for (auto it = changeable_.cbegin(); it != changeable_.cend(); ++it) {
        const int row = rowOf(it.key());
        if (row < 0)
            continue;
        const QModelIndex index = model_->index(row);
        QWidget* placed = list_->indexWidget(index);
        if (placed && placed->property("entryID").toUuid() == it.key()) {
            // What it would count follows the entries (a correction since).
            if (auto* button = placed->findChild<QToolButton*>())
                button->setToolTip(changeText(it.key()));
            continue;
        }
        QWidget* control = makeControl(it.key());
        list_->setIndexWidget(index, control);
        controlled_.insert(it.key(), control);
    }
}

std::optional<QSet<QUuid>> HostScoreReviewView::activeMembers() const
{
    if (const std::optional<QUuid> active = host_.sessionPlan().activeID())
        for (const MeetSession& session : host_.sessionPlan().sessions())
            if (session.id == *active)
                return QSet<QUuid>(session.athleteIDs.cbegin(), session.athleteIDs.cend());
    return std::nullopt;
}

QHash<QUuid, std::optional<QString>> HostScoreReviewView::currentJudgeLabels() const
{
    QHash<QUuid, std::optional<QString>> labels;
    for (const ConnectedJudge& judge : host_.connectedJudges())
        if (!labels.contains(judge.id))
            labels.insert(judge.id, judge.judgeLabel);
    return labels;
}

QHash<QUuid, size_t> HostScoreReviewView::currentAthleteDigests() const
{
    QHash<QUuid, size_t> digests;
    digests.reserve(host_.roster().athletes().size());
    for (const Athlete& athlete : host_.roster().athletes())
        if (!digests.contains(athlete.id))
            digests.insert(athlete.id, qHashMulti(0, athlete.firstName, athlete.lastName,
                                                  athlete.federationID.value_or(QString()).trimmed().isEmpty()));
    return digests;
}

void HostScoreReviewView::rebuild()
{
    wholeListDue_ = false;
    const ScoreBook& book = host_.scoreBook();
    revision_ = book.revision();
    judgeLabels_ = currentJudgeLabels();
    athleteDigests_ = currentAthleteDigests();
    byTime_ = !settings_.showAllLogs();
    federation_ = host_.meet().federation.has_value();
    members_ = activeMembers();
    bySession_ = byTime_ && members_;
    places_.clear();
    placeByID_.clear();

    // Sample entries (demo mode) are in no book: their lines are made now,
    // and made afresh each time instead of changed line by line.
    if (host_.isDemoMode() && host_.scoreBook().logs().isEmpty()) {
        incremental_ = false;
        const QList<ScoreLog> samples = reviewLogs(host_, settings_);
        QList<QUuid> ids;
        for (const ScoreLog& entry : samples)
            ids.push_back(entry.id);
        model_->setLines(std::move(ids), reviewLines(host_, samples));
        return;
    }

    // The entries listed, read in place (no copy of the logs), with what a
    // change of the logs alone needs to put its lines in their places;
    // entries that share an id are listed afresh each time instead.
    incremental_ = true;
    const QList<ScoreLog>& logs = host_.scoreBook().logs();
    QList<QUuid> ids;
    ids.reserve(logs.size());
    places_.reserve(logs.size());
    placeByID_.reserve(logs.size());
    for (const ScoreLog& entry : logs) {
        if (!lists(entry))
            continue;
        ids.push_back(entry.id);
        if (!incremental_)
            continue;
        const std::optional<Place> place = placeOf(entry);
        if (!place || placeByID_.contains(entry.id)) {
            incremental_ = false;
            continue;
        }
        places_.push_back(*place);
        placeByID_.insert(entry.id, *place);
    }
    if (!incremental_) {
        places_.clear();
        placeByID_.clear();
    }
    model_->setLines(std::move(ids));
}

std::optional<HostScoreReviewView::Place> HostScoreReviewView::placeOf(const ScoreLog& entry) const
{
    const std::optional<quint64> sequence = host_.scoreBook().sequenceOf(entry.id);
    if (!sequence)
        return std::nullopt;
    // In the order the host took the entries (a tablet's clock orders nothing).
    return Place{Date(0), *sequence};
}

bool HostScoreReviewView::lists(const ScoreLog& entry) const
{
    if (isNegligibleDeduction(entry))
        return false;
    // The session's list: its athletes' entries; every entry when no
    // session is active (or the active one is not in the list).
    return !bySession_ || members_->contains(entry.athleteID);
}

void HostScoreReviewView::removeLine(const QUuid& id)
{
    const auto found = placeByID_.constFind(id);
    if (found == placeByID_.cend())
        return;
    const auto at = std::lower_bound(places_.cbegin(), places_.cend(), *found);
    const int row = int(at - places_.cbegin());
    placeByID_.erase(found);
    places_.removeAt(row);
    model_->removeLine(row);
}

void HostScoreReviewView::putLine(const ScoreLog& entry)
{
    const std::optional<Place> place = placeOf(entry);
    if (!place)
        return;
    if (const auto found = placeByID_.constFind(entry.id); found != placeByID_.cend() && *found == *place) {
        const int row = int(std::lower_bound(places_.cbegin(), places_.cend(), *place) - places_.cbegin());
        model_->lineChanged(row);
        return;
    }
    removeLine(entry.id);
    const int row = int(std::upper_bound(places_.cbegin(), places_.cend(), *place) - places_.cbegin());
    places_.insert(row, *place);
    placeByID_.insert(entry.id, *place);
    model_->insertLine(row, entry.id);
}

bool HostScoreReviewView::applyLogChanges()
{
    if (!incremental_)
        return false;
    const ScoreBook& book = host_.scoreBook();
    const std::optional<QList<ScoreLogChange>> changes = book.changesSince(revision_);
    if (!changes)
        return false;
    revision_ = book.revision();
    // The entries in the order they changed, each once, and the athletes'
    // events whose deduction lines show a net that may have changed.
    QList<QUuid> touched;
    QSet<QUuid> seen;
    QSet<AthleteEventKey> pairs;
    for (const ScoreLogChange& change : *changes) {
        if (!seen.contains(change.id)) {
            seen.insert(change.id);
            touched.push_back(change.id);
        }
        pairs.insert(change.pair);
    }
    for (const QUuid& id : std::as_const(touched)) {
        const ScoreLog* entry = book.find(id);
        if (!entry || !lists(*entry))
            removeLine(id);
        else
            putLine(*entry);
        noteChangeable(id);
    }
    for (const AthleteEventKey& pair : std::as_const(pairs))
        for (const ScoreLog* entry : book.entriesOf(pair.athleteID, pair.event))
            if (entry->kind == ScoreEntryKind::neutralDeduction && placeByID_.contains(entry->id))
                putLine(*entry);
    return true;
}

} // namespace corvexa
