/*
 * Shows a last summary of a session before it is created and reports the answer through two
 * callbacks. The constructor builds the whole dialog: a header with name, counts and optional
 * start time, a scrolling list of collapsible group cards, and the two buttons. Cards and their
 * member lines both get their athletes from members(), so the count on a card agrees with its
 * lines. Closing goes through accept(), reject() or dismiss(), which share closing_ so that the
 * first one to act wins and at most one callback runs.
 */
#include "sessions/SessionConfirmationView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "model/Texts.h"
#include "sessions/SessionRules.h"
#include "sessions/SessionWidgets.h"
#include "ui/ElidedText.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

// A rounded box on a thin, light material.
class MaterialBox : public QFrame {
public:
    explicit MaterialBox(QWidget* parent = nullptr)
        : QFrame(parent)
    {
    }

protected:
    // Does not call QFrame's own painting, so frame shape settings have no effect on this box. The
    // white fill at alpha 170 of 255 lets about a third of the background show through.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(path, QColor(255, 255, 255, 170));
        painter.setPen(QPen(QColor(0, 0, 0, 18), 1));
        painter.drawPath(path);
    }
};


} // namespace

// The groups are read during construction to build the counts and cards, whereas the athletes are
// stored first because makeGroupCard() reads athletes_.
SessionConfirmationView::SessionConfirmationView(const QString& sessionName, std::optional<Date> startTime,
                                                 const QList<PersistentGroup>& groups, const QList<Athlete>& athletes,
                                                 std::function<void()> onCancel, std::function<void()> onConfirm,
                                                 QWidget* parent)
    : QDialog(parent)
    , sessionName_(sessionName)
    , startTime_(startTime)
    , athletes_(athletes)
    , onCancel_(std::move(onCancel))
    , onConfirm_(std::move(onConfirm))
{
    setObjectName(QStringLiteral("session-confirmation"));
    setWindowTitle(localizedText(QStringLiteral("Confirm Session")));
    setMinimumSize(560, 560);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(28, 28, 28, 28);
    root->setSpacing(24);

    auto* header = new QVBoxLayout;
    header->setSpacing(12);
    header->addWidget(styledLabel(localizedText(QStringLiteral("Confirm Session")), sizedFont(28, QFont::Bold),
                                  QColor(0, 0, 0, 230)));
    auto* summary = new QHBoxLayout;
    summary->setSpacing(14);
    // The name typed in the session flow may be long: it takes the room the
    // counts leave, ending in "…" (whole in its tooltip), never a wider sheet.
    QWidget* nameBox = makeSummaryBox(sessionName_, QStringLiteral("Session"), QStringLiteral("summary-session"));
    setElidedText(nameBox->findChild<QLabel*>(QStringLiteral("value")), sessionName_);
    summary->addWidget(nameBox, 4);
    // The athletes the session takes: the roster's athletes its groups hold, each once.
    QSet<QUuid> grouped;
    for (const PersistentGroup& group : groups)
        grouped.unite(QSet<QUuid>(group.athleteIDs.cbegin(), group.athleteIDs.cend()));
    // Starts from the roster, so ids in a group with no matching athlete are not counted. The
    // number can be lower than the sum of the card counts: groups of 5 and 4 that share one
    // athlete show 8 here.
    const qsizetype athleteCount = std::count_if(athletes_.cbegin(), athletes_.cend(),
                                                 [&grouped](const Athlete& a) { return grouped.contains(a.id); });
    summary->addWidget(makeSummaryBox(QString::number(athleteCount), QStringLiteral("Athletes"),
                                      QStringLiteral("summary-athletes")),
                       1);
    summary->addWidget(
        makeSummaryBox(QString::number(groups.size()), QStringLiteral("Groups"), QStringLiteral("summary-groups")), 1);
    header->addLayout(summary);
    if (startTime_) {
        auto* when = new QHBoxLayout;
        when->setSpacing(6);
        auto* icon = new QLabel;
        icon->setPixmap(symbolIcon(QStringLiteral("calendar"), tintText(Tint::secondary), 14).pixmap(14, 14));
        when->addWidget(icon);
        when->addWidget(styledLabel(sessionDateText(*startTime_), sizedFont(TextStyle::callout), tintText(Tint::secondary),
                                    QStringLiteral("start-time")));
        when->addStretch(1);
        header->addLayout(when);
    }
    root->addLayout(header);

    auto divider = [] {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
        return line;
    };
    root->addWidget(divider());

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("group-cards"));
    // Lets the card column follow the width of the scroll area and grow in height when a card is
    // opened.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cards = new QWidget;
    auto* cardsLayout = new QVBoxLayout(cards);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(14);
    for (const PersistentGroup& group : groups)
        cardsLayout->addWidget(makeGroupCard(group));
    // Takes up the spare height so that a few cards stay at the top instead of spreading out.
    cardsLayout->addStretch(1);
    scroll->setWidget(cards);
    // The stretch gives the list the spare height of the dialog, while header and buttons keep
    // their own.
    root->addWidget(scroll, 1);

    root->addWidget(divider());

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(localizedText(QStringLiteral("Cancel")));
    cancel->setObjectName(QStringLiteral("cancel-button"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would otherwise take over the
    // Enter key from the create button.
    cancel->setAutoDefault(false);
    // Escape and the window's close button also end in reject() in a QDialog, so they behave like
    // Cancel.
    connect(cancel, &QPushButton::clicked, this, &SessionConfirmationView::reject);
    create_ = new QPushButton(symbolIcon(QStringLiteral("checkmark.circle.fill"), Qt::white, 16),
                              localizedText(QStringLiteral("Create Session")));
    create_->setObjectName(QStringLiteral("create-session-button"));
    create_->setDefault(true);
    create_->setMinimumHeight(34);
    create_->setStyleSheet(
        filledButtonCss(Tint::action, QStringLiteral("border-radius: 8px; padding: 6px 18px; font-weight: 600;"))
        + QStringLiteral("QPushButton:disabled { background: rgba(0, 0, 0, 40); color: rgba(255, 255, 255, 200); }"));
    // Sets the button's state once, at construction. accept() checks the name again, which also
    // covers calls that do not come from the button.
    create_->setEnabled(canCreate());
    connect(create_, &QPushButton::clicked, this, &SessionConfirmationView::accept);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(create_);
    root->addLayout(buttons);
}

bool SessionConfirmationView::canCreate() const
{
    return !isBlankSessionName(sessionName_);
}

// Returns the group's athletes in roster order, not in the order of the group's ids, and takes an
// id once even if either list repeats it. For ids C, A, A, X and a roster of A, B, C the result is
// A, C; X has no athlete and is left out.
QList<Athlete> SessionConfirmationView::members(const PersistentGroup& group, const QList<Athlete>& athletes)
{
    const QSet<QUuid> listed(group.athleteIDs.cbegin(), group.athleteIDs.cend());
    QList<Athlete> found;
    QSet<QUuid> taken;
    for (const Athlete& athlete : athletes)
        if (listed.contains(athlete.id) && !taken.contains(athlete.id)) {
            taken.insert(athlete.id);
            found.push_back(athlete);
        }
    return found;
}

// Gives up to kShownMembers name lines, plus a closing line for the remainder. With kShownMembers
// + 3 athletes the last line counts 3 more; with exactly kShownMembers there is no such line, and
// an empty group gives an empty list.
QStringList SessionConfirmationView::memberLines(const PersistentGroup& group, const QList<Athlete>& athletes)
{
    const QList<Athlete> found = members(group, athletes);
    QStringList lines;
    for (int i = 0; i < found.size() && i < kShownMembers; ++i)
        lines.push_back(fillTextPlaceholders(localizedText(QStringLiteral("• %@ %@")),
                                             {found.at(i).firstName, found.at(i).lastName}));
    if (found.size() > kShownMembers)
        lines.push_back(localizedText(QStringLiteral("… and %lld more"))
                            .replace(QStringLiteral("%lld"), QString::number(found.size() - kShownMembers)));
    return lines;
}

QWidget* SessionConfirmationView::makeSummaryBox(const QString& value, const QString& caption,
                                                 const QString& objectName)
{
    auto* box = new MaterialBox;
    box->setObjectName(objectName);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 14, 8, 14);
    layout->setSpacing(6);
    // The constructor finds this label by its object name "value" to elide the session name, so
    // the two must be changed together.
    auto* valueLabel = styledLabel(value, sizedFont(TextStyle::title3, QFont::Bold), QColor(0, 0, 0, 230),
                                   QStringLiteral("value"));
    valueLabel->setAlignment(Qt::AlignCenter);
    // The value may be a typed session name, so characters that look like markup are shown as they
    // are.
    valueLabel->setTextFormat(Qt::PlainText);
    auto* captionLabel = styledLabel(caption, sizedFont(TextStyle::caption), tintText(Tint::secondary));
    captionLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(valueLabel);
    layout->addWidget(captionLabel);
    return box;
}

QWidget* SessionConfirmationView::makeGroupCard(const PersistentGroup& group)
{
    auto* card = new MaterialBox;
    card->setObjectName(QStringLiteral("group-card"));
    // Ties the widget to its group, since all cards share one object name.
    card->setProperty("groupID", group.id);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(4);

    auto* labelRow = new QHBoxLayout;
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("group-disclosure"));
    toggle->setCheckable(true);
    toggle->setChecked(false);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setText(group.name);
    toggle->setFont(sizedFont(TextStyle::headline, QFont::DemiBold));
    toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
    labelRow->addWidget(toggle);
    labelRow->addStretch(1);
    const QList<Athlete> found = members(group, athletes_);
    labelRow->addWidget(styledLabel(
        localizedText(QStringLiteral("%lld athletes")).replace(QStringLiteral("%lld"), QString::number(found.size())),
        sizedFont(TextStyle::caption, QFont::Bold), tintText(Tint::secondary), QStringLiteral("member-count")));
    layout->addLayout(labelRow);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("group-members"));
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(12, 4, 0, 0);
    lines->setSpacing(6);
    const QStringList texts = memberLines(group, athletes_);
    for (int i = 0; i < texts.size(); ++i) {
        // The last line is the remainder line only when some athletes were cut off; otherwise it
        // is an ordinary name and keeps the member style.
        const bool more = found.size() > kShownMembers && i == texts.size() - 1;
        auto* line = more ? styledLabel(texts.at(i), sizedFont(TextStyle::caption), tintText(Tint::secondary),
                                        QStringLiteral("more-line"))
                          : styledLabel(texts.at(i), sizedFont(TextStyle::callout), QColor(0, 0, 0, 220),
                                        QStringLiteral("member-line"));
        line->setTextFormat(Qt::PlainText);
        lines->addWidget(line);
    }
    // Hidden explicitly to match the unchecked toggle; without this the content would appear
    // together with the card.
    content->setVisible(false);
    layout->addWidget(content);
    // Uses content as the context object, so the connection ends when that widget is destroyed.
    connect(toggle, &QToolButton::toggled, content, [toggle, content](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(open);
    });
    return card;
}

// Does nothing for a blank name, leaving the dialog open, or when closing has already begun.
void SessionConfirmationView::accept()
{
    if (!canCreate() || closing_)
        return;
    // Set before QDialog::accept(), whose signals may run code that tries to close the dialog
    // again; such a call then returns at once.
    closing_ = true;
    QDialog::accept();
    // Runs after the dialog has closed with its result set, and an empty callback is allowed.
    if (onConfirm_)
        onConfirm_();
}

void SessionConfirmationView::reject()
{
    // Once one way of closing has begun, a later cancel must not report a second answer.
    if (closing_)
        return;
    closing_ = true;
    QDialog::reject();
    if (onCancel_)
        onCancel_();
}

// Closes the dialog without running either callback, for callers that need it gone without an
// answer. The dialog result is still Rejected, so code watching the QDialog signals cannot tell
// this from a cancel.
void SessionConfirmationView::dismiss()
{
    if (closing_)
        return;
    closing_ = true;
    // Calls the base version directly, because this class's reject() would return at once now that
    // closing_ is set.
    QDialog::reject();
}

} // namespace corvexa
