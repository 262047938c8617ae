/*
 * Shows a list of score questions of any length through a fixed set of row widgets. The model
 * holds the questions, first_ is the index of the topmost one in view, and bind() writes the
 * questions from there on into the widgets. The wheel and the scroll bar move first_ through
 * showFrom(), while changes of the model lead to bind(), after a correction of first_ when rows
 * were removed. A click only passes the choice to the host; the card itself changes when the model
 * reports it.
 */
#include "ui/ScoreQuestionCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "host/HostController.h"
#include "host/LastingNotice.h"
#include "model/Texts.h"
#include "ui/ScoreQuestionListModel.h"

namespace corvexa {

namespace {

QPushButton* choiceButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setStyleSheet(QStringLiteral("color: black;"));
    return button;
}

} // namespace

ScoreQuestionCard::ScoreQuestionCard(HostController& host, const LastingNotice& notice, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , model_(new ScoreQuestionListModel(host, notice.deviceCode, notice.event.value_or(EventType::unassigned), this))
    , message_(new QLabel(notice.message, this))
    , more_(new QLabel(this))
    , scroll_(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("score-questions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    message_->setObjectName(QStringLiteral("lasting-notice-message"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setStyleSheet(QStringLiteral("color: black;"));
    column->addWidget(message_);

    // The whole card at once, the same way as one question.
    auto* all = new QHBoxLayout;
    all->setSpacing(6);
    // Copied for the click handlers, which run long after the notice passed in may be gone. A
    // notice without an event uses `unassigned`, the same value the model was given.
    const QString device = notice.deviceCode;
    const EventType event = notice.event.value_or(EventType::unassigned);
    auto* takeAll = choiceButton(QStringLiteral("score-questions-take-all"), this);
    takeAll->setText(localizedText(QStringLiteral("score_questions_take_all")).arg(device));
    connect(takeAll, &QPushButton::clicked, this, [this, device, event] { host_.chooseScores(device, event, true); });
    auto* keepAll = choiceButton(QStringLiteral("score-questions-keep-all"), this);
    keepAll->setText(localizedText(QStringLiteral("score_questions_keep_all")));
    connect(keepAll, &QPushButton::clicked, this, [this, device, event] { host_.chooseScores(device, event, false); });
    all->addWidget(takeAll);
    all->addWidget(keepAll);
    all->addStretch(1);
    column->addLayout(all);

    // A window of rows over the list, with the scroll bar beside it.
    auto* window = new QHBoxLayout;
    window->setSpacing(4);
    auto* rowsColumn = new QVBoxLayout;
    rowsColumn->setSpacing(6);
    // The row widgets are made once and reused, so scrolling or a longer list creates no widgets.
    for (int i = 0; i < kShownRows; ++i) {
        Row row;
        row.box = new QWidget(this);
        row.box->setObjectName(QStringLiteral("score-question"));
        auto* layout = new QVBoxLayout(row.box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        row.line = new QLabel(row.box);
        row.line->setObjectName(QStringLiteral("score-question-line"));
        row.line->setWordWrap(true);
        row.line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row.line->setStyleSheet(QStringLiteral("color: black;"));
        layout->addWidget(row.line);
        // One choice under the other: each names the athlete, a value and a
        // device, and side by side they are wider than a sheet's notices.
        auto* buttons = new QVBoxLayout;
        buttons->setSpacing(4);
        row.take = choiceButton(QStringLiteral("lasting-notice-choice"), row.box);
        // Fixed for the life of the button: true for take, false for keep. Only the entry's id
        // changes as bind() moves the row to another question.
        row.take->setProperty("entryCounts", true);
        row.keep = choiceButton(QStringLiteral("lasting-notice-choice"), row.box);
        row.keep->setProperty("entryCounts", false);
        for (QPushButton* button : {row.take, row.keep}) {
            // The entry the button is bound to when it is clicked.
            connect(button, &QPushButton::clicked, this, [this, button] {
                // Read at the click, not when connecting, since the row may show another question
                // by then. A row without a question carries a null id and does nothing.
                const QUuid id = button->property("entryID").toUuid();
                if (!id.isNull())
                    host_.chooseScore(id, button->property("entryCounts").toBool());
            });
            buttons->addWidget(button, 0, Qt::AlignLeft);
        }
        layout->addLayout(buttons);
        rowsColumn->addWidget(row.box);
        rows_.push_back(row);
    }
    more_->setObjectName(QStringLiteral("score-questions-more"));
    more_->setStyleSheet(QStringLiteral("color: black;"));
    rowsColumn->addWidget(more_);
    window->addLayout(rowsColumn, 1);
    scroll_->setObjectName(QStringLiteral("score-questions-scroll"));
    // The bar counts in questions, not pixels: its value is first_, and a page is one windowful.
    scroll_->setSingleStep(1);
    scroll_->setPageStep(kShownRows);
    window->addWidget(scroll_);
    column->addLayout(window);

    connect(scroll_, &QScrollBar::valueChanged, this, &ScoreQuestionCard::showFrom);
    // Removal has a handler of its own because first_ still counts by the old rows and must be
    // shifted before binding. After the other changes bind() only clamps it.
    connect(model_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &ScoreQuestionCard::bind);
    connect(model_, &QAbstractItemModel::modelReset, this, &ScoreQuestionCard::bind);
    connect(model_, &QAbstractItemModel::dataChanged, this, &ScoreQuestionCard::bind);
    bind();
}

void ScoreQuestionCard::setMessage(const QString& message)
{
    if (message_->text() != message)
        message_->setText(message);
}

void ScoreQuestionCard::rowsRemoved(int first, int last)
{
    // Rows above the window went: the same questions stay in view.
    if (last < first_)
        first_ -= last - first + 1;
    else if (first < first_)
        first_ = first;
    bind();
}

void ScoreQuestionCard::showFrom(int row)
{
    // The last start that still fills the window; 0 when all questions fit.
    const int most = std::max(0, model_->rowCount() - kShownRows);
    row = std::clamp(row, 0, most);
    // Both are compared, so a scroll bar out of step with first_ is still set right by bind().
    if (row == first_ && scroll_->value() == row)
        return;
    first_ = row;
    bind();
}

// Brings all row widgets, the "more" line and the scroll bar in line with the model and first_. It
// can be called at any time, as it derives everything anew.
void ScoreQuestionCard::bind()
{
    const int count = model_->rowCount();
    // After removals near the end the window slides back, so no row stays empty while earlier
    // questions are out of view.
    first_ = std::clamp(first_, 0, std::max(0, count - kShownRows));
    for (int i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_.at(i);
        const int at = first_ + i;
        if (at >= count) {
            row.box->hide();
            // Clears the ids too, so that a hidden row's buttons keep no hold on an old entry.
            row.take->setProperty("entryID", QUuid());
            row.keep->setProperty("entryID", QUuid());
            continue;
        }
        const QModelIndex index = model_->index(at);
        const QUuid id = model_->entryAt(at);
        row.line->setText(index.data(Qt::DisplayRole).toString());
        row.take->setText(index.data(ScoreQuestionListModel::TakeRole).toString());
        row.keep->setText(index.data(ScoreQuestionListModel::KeepRole).toString());
        row.take->setProperty("entryID", id);
        row.keep->setProperty("entryID", id);
        row.box->show();
    }
    // Counts the questions out of view both above and below, so it stays the same while scrolling.
    // It is also the highest first_, hence the bar's range: if the window had 3 rows, ten
    // questions would give 7.
    const int hidden = std::max(0, count - kShownRows);
    more_->setText(localizedText(QStringLiteral("score_questions_more")).arg(hidden));
    more_->setVisible(hidden > 0);
    // Setting the range or the value can emit valueChanged, which would call showFrom() and enter
    // bind() again halfway through.
    const QSignalBlocker quiet(scroll_);
    scroll_->setRange(0, hidden);
    scroll_->setValue(first_);
    scroll_->setVisible(hidden > 0);
}

void ScoreQuestionCard::wheelEvent(QWheelEvent* event)
{
    if (scroll_->isVisible()) {
        // One notch of a usual wheel is 120, positive when turned away from the user, which leads
        // to earlier questions: 240 with first_ at 5 gives 3. Less than a notch gives 0 and goes
        // to the base class.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0) {
            showFrom(first_ - steps);
            // Accepted even at either end of the list, so that the surroundings do not start
            // scrolling there.
            event->accept();
            return;
        }
    }
    QWidget::wheelEvent(event);
}

} // namespace corvexa
