/*
 * Shows a list of sessions as painted button rows in a dialog and hands the one picked to a
 * callback. The constructor copies the list and builds the rows once, each tied to its position in
 * that copy, so later changes to the caller's list neither appear nor shift a position. A row
 * click ends in choose(), which other code can also call directly; a flag there lets a single
 * choice through. Cancel ends in reject() and leaves the callback uncalled.
 */
#include "sessions/SessionPickerView.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "sessions/SessionRules.h"
#include "sessions/SessionWidgets.h"

namespace corvexa {

namespace {

// One row: the name in the headline font, the start under it.
class SessionPickerRow : public QAbstractButton {
public:
    explicit SessionPickerRow(const MeetSession& session, QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("session-picker-row"));
        setProperty("sessionID", session.id);
        // The button paints no text of its own, since the labels below show it; the text is still
        // set so that the button carries the session's name, for instance for assistive tools.
        setText(session.name);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->setSpacing(4);
        auto* name = styledLabel(session.name, sizedFont(TextStyle::headline, QFont::DemiBold), QColor(0, 0, 0, 230),
                                 QStringLiteral("session-name"));
        // A name that happens to contain markup is shown as typed, not rendered as rich text.
        name->setTextFormat(Qt::PlainText);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(name);
        // A session without a start gets no second label, so its row is shorter.
        if (session.startTime) {
            auto* when = styledLabel(sessionDateText(*session.startTime), sizedFont(TextStyle::caption), Qt::black,
                                     QStringLiteral("session-time"));
            when->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(when);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the rounded edge inside the widget, where antialiasing would
        // otherwise be clipped.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // Pressed wins over focus and hover, so a row shows one tint at a time.
        if (isDown())
            painter.fillPath(path, QColor(0, 122, 255, 60));
        else if (hasFocus() || underMouse())
            painter.fillPath(path, QColor(0, 0, 0, 14));
        painter.setPen(QColor(0, 0, 0, 25));
        painter.drawLine(rect().bottomLeft() + QPoint(10, 0), rect().bottomRight() - QPoint(10, 0));
    }
    void enterEvent(QEnterEvent* event) override
    {
        // The tint depends on underMouse(), so entering and leaving must each ask for a repaint.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
};

} // namespace

SessionPickerView::SessionPickerView(const QList<MeetSession>& sessions,
                                     std::function<void(const MeetSession&)> onSelect, QWidget* parent)
    : QDialog(parent)
    , sessions_(sessions)
    , onSelect_(std::move(onSelect))
{
    setObjectName(QStringLiteral("session-picker"));
    const QString title = localizedText(QStringLiteral("Select Session"));
    setWindowTitle(title);
    setMinimumSize(420, 320);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(10);
    auto* bar = new QHBoxLayout;
    bar->addWidget(styledLabel(title, sizedFont(TextStyle::headline, QFont::Bold), QColor(0, 0, 0, 230),
                               QStringLiteral("picker-title")));
    bar->addStretch(1);
    auto* cancel = new QPushButton(localizedText(QStringLiteral("Cancel")));
    cancel->setObjectName(QStringLiteral("cancel-button"));
    // A session is chosen by its row; Return with none chosen cancels.
    cancel->setAutoDefault(false);
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(cancel);
    root->addLayout(bar);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("session-picker-list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);
    for (int i = 0; i < sessions_.size(); ++i) {
        auto* row = new SessionPickerRow(sessions_.at(i));
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        rows->addWidget(row);
    }
    // The stretch takes the spare height, which keeps a short list at the top.
    rows->addStretch(1);
    scroll->setWidget(list);
    root->addWidget(scroll, 1);
}

void SessionPickerView::choose(int index)
{
    // An index outside the list, or a second choice, is dropped without closing anything.
    if (index < 0 || index >= sessions_.size() || chosen_)
        return;
    // Raised before the callback runs, so a callback that leads back into choose() cannot report
    // twice.
    chosen_ = true;
    const MeetSession session = sessions_.at(index);
    // An empty callback is allowed: the dialog then just closes as accepted.
    if (onSelect_)
        onSelect_(session);
    accept();
}

} // namespace corvexa
