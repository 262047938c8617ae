/*
 * Runs a dialog with two stacked pages, a correction form and a "not found" notice, and chooses
 * between them by looking the score up by id. The session's scoresChanged signal leads to
 * refresh(), which does the lookup again, updates the current value and swaps pages. The input
 * field is filled by prefill() when the dialog is shown or when a missing score turns up, and not
 * on other updates. On submission the text goes through readCorrectedValue(), and just a finite
 * number reaches the callback before the dialog closes.
 */
#include "judge/JudgeEditScoreView.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "judge/JudgeSession.h"
#include "model/Texts.h"

namespace corvexa {

namespace {
QString text(const char16_t* key)
{
    return localizedText(QString::fromUtf16(key));
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// Built on the first call and kept for the life of the process, so the readings share one locale
// object. An explicit locale is needed because plain strtod follows the process locale, where the
// decimal point may be a comma.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// These are the six characters the C locale counts as white space, which are the ones strtod_l
// would skip at the front.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

JudgeEditScoreView::JudgeEditScoreView(const QUuid& scoreID, JudgeSession& session,
                                       SubmitCorrection onSubmitCorrection, QWidget* parent)
    : QDialog(parent)
    , scoreID_(scoreID)
    , session_(session)
    , onSubmitCorrection_(std::move(onSubmitCorrection))
{
    setObjectName(QStringLiteral("judge-edit-score"));
    setWindowTitle(text(u"Correct Score"));
    setWindowModality(Qt::WindowModal);
    // A light sheet whatever the desktop's colours: its texts are black.
    QPalette light = palette();
    // Set on the dialog before its children are made, these colours pass down to them. Cancel has
    // no style sheet of its own and so depends on ButtonText here.
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::ButtonText, Qt::black);
    light.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 90));
    setPalette(light);
    setAutoFillBackground(true);

    pages_ = new QStackedLayout(this);

    scorePage_ = new QWidget(this);
    auto* column = new QVBoxLayout(scorePage_);
    column->setSpacing(20);
    column->setContentsMargins(20, 20, 20, 20);

    auto* title = new QLabel(text(u"Correct Score"), scorePage_);
    title->setObjectName(QStringLiteral("correction-title"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    current_ = new QLabel(scorePage_);
    current_->setObjectName(QStringLiteral("current-value"));
    current_->setAlignment(Qt::AlignCenter);

    newValue_ = new QLineEdit(scorePage_);
    newValue_->setObjectName(QStringLiteral("corrected-value"));
    newValue_->setPlaceholderText(text(u"Corrected value"));
    QFont valueFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    valueFont.setPixelSize(28);
    valueFont.setBold(true);
    newValue_->setFont(valueFont);
    newValue_->setAlignment(Qt::AlignCenter);
    newValue_->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 20); border: none;"
                                            " border-radius: 12px; padding: 12px; color: black; }"));

    reason_ = new QLineEdit(scorePage_);
    reason_->setObjectName(QStringLiteral("correction-reason"));
    reason_->setPlaceholderText(text(u"Reason (required)"));

    submit_ = new QPushButton(text(u"Submit Correction"), scorePage_);
    submit_->setObjectName(QStringLiteral("submit-correction"));
    // As the default button it is triggered by Enter from either input field. Cancel gives up
    // autoDefault below so that it does not take over that role when it has the focus.
    submit_->setDefault(true);
    submit_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #0a84ff; color: white; border: none; border-radius: 8px;"
        " padding: 8px 18px; font-weight: 600; }"
        "QPushButton:pressed { background: #0062cc; }"
        "QPushButton:focus { outline: none; border: 2px solid #7fbfff; }"
        "QPushButton:disabled { background: rgba(0, 0, 0, 25); color: rgba(0, 0, 0, 80); }"));

    cancel_ = new QPushButton(text(u"Cancel"), scorePage_);
    cancel_->setObjectName(QStringLiteral("cancel-correction"));
    cancel_->setAutoDefault(false);
    cancel_->setFlat(true);

    // The column keeps together, centred, when the sheet grows.
    column->addStretch();
    column->addWidget(title);
    column->addWidget(current_);
    column->addWidget(newValue_);
    column->addWidget(reason_);
    column->addWidget(submit_, 0, Qt::AlignHCenter);
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    column->addStretch();

    notFound_ = new QLabel(text(u"Score not found"), this);
    notFound_->setObjectName(QStringLiteral("score-not-found"));
    notFound_->setAlignment(Qt::AlignCenter);
    notFound_->setContentsMargins(20, 20, 20, 20);

    pages_->addWidget(scorePage_);
    pages_->addWidget(notFound_);
    setMinimumWidth(360);

    // textChanged also fires for changes made through setText, so prefill() and the public setters
    // keep the button's state right without calling updateSubmitEnabled() themselves.
    connect(newValue_, &QLineEdit::textChanged, this, &JudgeEditScoreView::updateSubmitEnabled);
    connect(reason_, &QLineEdit::textChanged, this, &JudgeEditScoreView::updateSubmitEnabled);
    connect(submit_, &QPushButton::clicked, this, &JudgeEditScoreView::submit);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(&session_, &JudgeSession::scoresChanged, this, &JudgeEditScoreView::refresh);

    // Both calls are needed once here: no signal has fired yet, so the page would not be chosen
    // and the submit button would start enabled over empty fields.
    refresh();
    updateSubmitEnabled();
}

QString JudgeEditScoreView::newValue() const
{
    return newValue_->text();
}

void JudgeEditScoreView::setNewValue(const QString& value)
{
    newValue_->setText(value);
}

QString JudgeEditScoreView::reason() const
{
    return reason_->text();
}

void JudgeEditScoreView::setReason(const QString& value)
{
    reason_->setText(value);
}

// Searches the list on each call and returns a copy, so the result stays usable after the
// session's scores change.
std::optional<ScoreLog> JudgeEditScoreView::score() const
{
    for (const ScoreLog& s : session_.scores()) {
        if (s.id == scoreID_)
            return s;
    }
    return std::nullopt;
}

std::optional<double> JudgeEditScoreView::readCorrectedValue(const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    // The C reader skips leading blanks; the whole text must be the number.
    if (bytes.isEmpty() || isCSpace(bytes.front()))
        return std::nullopt;
    char* end = nullptr;
    // The end pointer shows how much was read. For "8.5x" it stops 3 bytes in out of 4, so the
    // text is refused; "8,5" stops at the comma and "abc" at the very start. The C syntax is taken
    // whole, so "1e2" reads as 100.
    const double number = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    // "nan", "inf" and overflows such as 1e999 read, but a value that is not
    // finite cannot travel to the host as JSON.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// Repeats the checks behind the button, because this method is public and can be called directly,
// and adds showsScore_, which the button's state does not consider. A failed check returns with
// the dialog open and the input untouched. The callback runs before accept(), and with no callback
// the dialog just closes.
void JudgeEditScoreView::submit()
{
    if (!showsScore_ || newValue().isEmpty() || reason().isEmpty())
        return;
    const std::optional<double> value = readCorrectedValue(newValue());
    if (!value)
        return;
    if (onSubmitCorrection_)
        onSubmitCorrection_(*value, reason());
    accept();
}

// refresh() does not prefill while the dialog is hidden, so the field gets its starting value
// here, from the score as it stands when shown. The reason is left as it was.
void JudgeEditScoreView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (showsScore_)
        prefill();
}

void JudgeEditScoreView::refresh()
{
    const std::optional<ScoreLog> found = score();
    // Has to be worked out before showsScore_ is overwritten, as it marks the step from missing to
    // found. Prefilling on that step alone keeps a score update from replacing what the judge is
    // typing; the label above the field still changes.
    const bool appears = found && !showsScore_;
    showsScore_ = found.has_value();
    if (found)
        current_->setText(text(u"Current:") + u' ' + twoDecimals(found->judgeValue()));
    pages_->setCurrentWidget(found ? scorePage_ : static_cast<QWidget*>(notFound_));
    // The sheet takes the size of the page it shows.
    scorePage_->setSizePolicy(found ? QSizePolicy::Preferred : QSizePolicy::Ignored, found ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // A stacked layout sizes itself for its largest page, hidden ones included, but counts an
    // Ignored page as zero. The policies must therefore be swapped before adjustSize() asks for
    // the new size.
    notFound_->setSizePolicy(found ? QSizePolicy::Ignored : QSizePolicy::Preferred, found ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    adjustSize();
    if (appears && isVisible())
        prefill();
}

void JudgeEditScoreView::prefill()
{
    // The value is written with two decimals, so 7.5 appears as "7.50". If the score is gone, the
    // field keeps its text.
    if (const std::optional<ScoreLog> found = score())
        setNewValue(twoDecimals(found->judgeValue()));
}

// Looks only at whether both fields hold text. Whether the value is a number is decided in
// submit(), so "abc" with a reason enables the button but sends nothing.
void JudgeEditScoreView::updateSubmitEnabled()
{
    submit_->setEnabled(!newValue().isEmpty() && !reason().isEmpty());
}

} // namespace corvexa
