/*
 * Lets the director set up age divisions from templates or by hand and lists them with their
 * athlete counts. Edits go to the host and are not applied to the list directly; the host's change
 * signals queue a refresh that rebuilds every row from the host's state. Two flags kept here, the
 * entry mode and whether inactive divisions show, decide which panel is visible and which rows are
 * built. Oversized divisions are looked for after a template is applied and when the view is
 * shown, and are reported in one message.
 */
#include "roster/AgeDivisionsSetupView.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "roster/RosterInput.h"
#include "roster/RosterTexts.h"
#include "ui/ReturnKey.h"
#include "ui/AppContext.h"
#include "ui/Dialogs.h"
#include "ui/LocalizedLabel.h"
#include "ui/SymbolIcon.h"
#include "ui/LayoutItems.h"
#include "ui/TextContrast.h"

namespace corvexa {

namespace {

// Base hues for the count line. The rows deepen them for reading but keep the base value in a
// property.
const QColor kGreen(52, 199, 89);
const QColor kOrange(255, 149, 0);

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* headline(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLineEdit* field(const QString& objectName, const QString& key, int width)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(localizedText(key));
    // The placeholder vanishes once something is typed, so the tooltip goes on telling what the
    // field is for.
    edit->setToolTip(edit->placeholderText());
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

// The widgets start without a parent and are adopted when their layouts are installed below. rows_
// stays null until the list is built, so nothing before that point may call refresh().
AgeDivisionsSetupView::AgeDivisionsSetupView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , host_(context.host)
    , templatesMode_(new QPushButton)
    , manualModeButton_(new QPushButton)
    , templates_(new QWidget)
    , manual_(new QWidget)
    , name_(field(QStringLiteral("division-name"), QStringLiteral("Division Name"), 160))
    , level_(field(QStringLiteral("division-level"), QStringLiteral("Level"), 140))
    , minAge_(field(QStringLiteral("division-min-age"), QStringLiteral("Min Age"), 80))
    , maxAge_(field(QStringLiteral("division-max-age"), QStringLiteral("Max Age"), 80))
    , showInactiveToggle_(new QCheckBox(localizedText(QStringLiteral("Show inactive divisions"))))
    , rows_(nullptr)
{
    setObjectName(QStringLiteral("age-divisions-setup"));
    setMinimumSize(720, 420);

    // Mode bar.
    templatesMode_->setObjectName(QStringLiteral("divisions-templates-mode"));
    setLocalizedLabel(templatesMode_, QStringLiteral("Templates"), QStringLiteral("square.grid.2x2"));
    manualModeButton_->setObjectName(QStringLiteral("divisions-manual-mode"));
    setLocalizedLabel(manualModeButton_, QStringLiteral("Manual Entry"), QStringLiteral("pencil"));
    connect(templatesMode_, &QPushButton::clicked, this, [this] { setManualMode(false); });
    connect(manualModeButton_, &QPushButton::clicked, this, [this] { setManualMode(true); });
    auto* modeBar = new QHBoxLayout;
    modeBar->setSpacing(12);
    modeBar->addStretch(1);
    modeBar->addWidget(templatesMode_);
    modeBar->addWidget(manualModeButton_);
    modeBar->addStretch(1);

    // Templates.
    templates_->setObjectName(QStringLiteral("divisions-templates"));
    const QList<AgeDivisionTemplate> all = allAgeDivisionTemplates();
    auto* templateColumn = new QVBoxLayout(templates_);
    templateColumn->setContentsMargins(0, 0, 0, 0);
    // The split relies on the order of allAgeDivisionTemplates: the first five go under this
    // heading and the rest under the next. A template inserted among the first five would push one
    // into the wrong group unless both indexes change.
    templateColumn->addWidget(makeTemplateGroup(QStringLiteral("XCEL"), all.mid(0, 5)));
    templateColumn->addWidget(divider());
    templateColumn->addWidget(makeTemplateGroup(QStringLiteral("Development Program (USAG)"), all.mid(5)));

    // Manual form.
    manual_->setObjectName(QStringLiteral("divisions-manual"));
    auto* add = new QPushButton;
    add->setObjectName(QStringLiteral("division-add"));
    add->setIcon(symbolIcon(QStringLiteral("plus.circle.fill"), Qt::white, 20));
    add->setIconSize(QSize(20, 20));
    add->setToolTip(localizedText(QStringLiteral("Add")));
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 6px; padding: 4px 10px; }"
                                      " QPushButton:pressed { background: #0060df; }")
                           .arg(fillUnder(QColor(0x0a, 0x84, 0xff)).name()));
    connect(add, &QPushButton::clicked, this, &AgeDivisionsSetupView::addManualDivision);
    auto* manualRow = new QHBoxLayout;
    manualRow->setSpacing(8);
    for (QLineEdit* edit : {name_, level_, minAge_, maxAge_}) {
        manualRow->addWidget(edit);
        // Return in any field adds the division, as the button does.
        returnPresses(edit, add);
    }
    manualRow->addWidget(add);
    manualRow->addStretch(1);
    auto* manualColumn = new QVBoxLayout(manual_);
    manualColumn->setContentsMargins(0, 0, 0, 0);
    manualColumn->setSpacing(8);
    manualColumn->addWidget(headline(localizedText(QStringLiteral("Add Age Division Manually"))));
    manualColumn->addLayout(manualRow);

    // The toggle and the list.
    showInactiveToggle_->setObjectName(QStringLiteral("divisions-show-inactive"));
    // The checkbox and setShowInactive drive each other; the check inside that method keeps this
    // from looping.
    connect(showInactiveToggle_, &QCheckBox::toggled, this, &AgeDivisionsSetupView::setShowInactive);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("divisions-list"));
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // This stretch holds the rows at the top. refresh() counts on it being the last item, since it
    // clears everything but one item and inserts rows in front.
    rows_->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addLayout(modeBar);
    column->addWidget(divider());
    column->addWidget(templates_);
    column->addWidget(manual_);
    column->addWidget(divider());
    column->addWidget(showInactiveToggle_);
    column->addWidget(scroll, 1);

    // Both signals matter: the first changes the rows themselves, the second the counts in them.
    // Queuing also means that a change started by a row's own button rebuilds that row only after
    // its click handler has returned.
    connect(&host_, &HostController::ageDivisionsChanged, this, &AgeDivisionsSetupView::scheduleRefresh);
    connect(&host_, &HostController::athletesChanged, this, &AgeDivisionsSetupView::scheduleRefresh);
    // Sets the starting mode's visibility and button styles, which nothing above has done.
    refreshMode();
    refresh();
}

QWidget* AgeDivisionsSetupView::makeTemplateGroup(const QString& title, const QList<AgeDivisionTemplate>& templates)
{
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(headline(title));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    for (int i = 0; i < templates.size(); ++i) {
        const AgeDivisionTemplate t = templates.at(i);
        auto* button = new QPushButton(localizedText(rawValue(t)));
        button->setObjectName(QStringLiteral("template-") + rawValue(t));
        // A small minimum lets the four equal columns keep their widths when a translated name is
        // long, instead of the longest text deciding.
        button->setMinimumWidth(10);
        // The template is captured by value because the button outlives the list it was read from.
        connect(button, &QPushButton::clicked, this, [this, t] { applyTemplate(t); });
        // Fills the grid row by row, four to a row: index 5 lands in row 1, column 1.
        grid->addWidget(button, i / 4, i % 4);
    }
    column->addLayout(grid);
    return group;
}

void AgeDivisionsSetupView::setManualMode(bool manual)
{
    manualMode_ = manual;
    refreshMode();
}

void AgeDivisionsSetupView::setShowInactive(bool show)
{
    showInactive_ = show;
    // When code calls this, setChecked raises toggled and enters the method once more with the
    // same value. The box then already matches, so the nested call only refreshes and returns. A
    // click by the user arrives with the box already set and skips this step.
    if (showInactiveToggle_->isChecked() != show)
        showInactiveToggle_->setChecked(show);
    refresh();
}

void AgeDivisionsSetupView::refreshMode()
{
    // Exactly one of the two panels is visible, and the button of the active mode is the blue one.
    templates_->setVisible(!manualMode_);
    manual_->setVisible(manualMode_);
    const QString blue = QStringLiteral("QPushButton { color: %1; border: 1px solid #0a84ff; border-radius: 6px;"
                                        " padding: 4px 12px; }")
                             .arg(readableOnPanels(QColor(0x0a, 0x84, 0xff)).name());
    const QString gray = QStringLiteral("QPushButton { color: %1; border: 1px solid #aeaeb2; border-radius: 6px;"
                                        " padding: 4px 12px; }")
                             .arg(readableOnPanels(QColor(0x6e, 0x6e, 0x73)).name());
    templatesMode_->setStyleSheet(manualMode_ ? gray : blue);
    manualModeButton_->setStyleSheet(manualMode_ ? blue : gray);
    // The property repeats the choice of colour as a plain word, so it can be read without parsing
    // the style sheet.
    templatesMode_->setProperty("tint", manualMode_ ? QStringLiteral("gray") : QStringLiteral("blue"));
    manualModeButton_->setProperty("tint", manualMode_ ? QStringLiteral("blue") : QStringLiteral("gray"));
}

// Keeps the host's order; inactive divisions are skipped unless the toggle asks for them.
QList<AgeDivision> AgeDivisionsSetupView::visibleDivisions() const
{
    QList<AgeDivision> shown;
    for (const AgeDivision& division : host_.ageDivisions())
        if (showInactive_ || division.isActive)
            shown.push_back(division);
    return shown;
}

int AgeDivisionsSetupView::athleteCount(const AgeDivision& division) const
{
    int count = 0;
    // An athlete counts when the stored category equals the division's name exactly; the level is
    // not compared here. Athletes without a category and scratched ones are left out. The whole
    // roster is walked once for each row built.
    for (const Athlete& athlete : host_.roster().athletes())
        if (athlete.ageCategory && *athlete.ageCategory == division.name && !athlete.isScratched)
            ++count;
    return count;
}

QString AgeDivisionsSetupView::levelLine(const AgeDivision& division)
{
    // Ages 8 to 10 give "8–10", and a minimum of 8 without a maximum gives "8+". Both branches are
    // wrapped in QString so that the conditional has a single type even where Qt's + yields a
    // builder object.
    const QString ages = division.maxAge
        ? QString(QString::number(division.minAge) + u'\u2013' + QString::number(*division.maxAge))
        : QString(QString::number(division.minAge) + u'+');
    return localizedText(QStringLiteral("Level %@")).replace(QStringLiteral("%@"), division.level)
        + QStringLiteral(" \u2022 ") + ages;
}

void AgeDivisionsSetupView::addManualDivision()
{
    AgeDivision division;
    division.id = QUuid::createUuid();
    division.name = name_->text();
    division.level = level_->text();
    // A minimum that cannot be read becomes 0. A maximum that is empty or cannot be read leaves
    // the division open at the top, so two such fields make a division listed as "0+".
    division.minAge = readRecordNumber(minAge_->text()).value_or(0);
    division.maxAge = maxAge_->text().isEmpty() ? std::nullopt : readRecordNumber(maxAge_->text());
    division.isActive = true;
    // The host takes a complete list, so the new division is appended to a copy and the whole list
    // is handed back.
    QList<AgeDivision> divisions = host_.ageDivisions();
    divisions.push_back(division);
    host_.setAgeDivisions(divisions);
    // Has to follow setAgeDivisions: categories worked out earlier would not take the new division
    // into account.
    host_.recomputeAgeCategories();
    for (QLineEdit* edit : {name_, level_, minAge_, maxAge_})
        edit->clear();
    // Ready for the next one.
    name_->setFocus(Qt::OtherFocusReason);
}

void AgeDivisionsSetupView::applyTemplate(AgeDivisionTemplate divisionTemplate)
{
    // The template goes in first so that the size check looks at the divisions it created. Adding
    // a division by hand does not run this check.
    host_.applyDivisionTemplate(divisionTemplate);
    checkOversizedDivisions();
}

void AgeDivisionsSetupView::checkOversizedDivisions()
{
    const QList<AgeDivisionSplitSuggestion> suggestions = host_.divisionSplitSuggestions(kSplitThreshold);
    // With nothing over the threshold no message appears, and the suggestions stored from an
    // earlier check stay as they were.
    if (suggestions.isEmpty())
        return;
    oversizedDivisions_ = suggestions;
    // True only while the message call below is running; it is reset as soon as that call returns.
    showSplitAlert_ = true;
    QStringList lines;
    for (const AgeDivisionSplitSuggestion& s : suggestions)
    {
        // The count first, so a name holding "%lld" stays as it is.
        QString line = localizedText(QStringLiteral("%@ : %lld gimnastas"))
                           .replace(QStringLiteral("%lld"), QString::number(s.athleteCount));
        // Only the first marker is replaced, by position. In the untranslated text a division
        // "Junior A" with 32 athletes reads "Junior A : 32 gimnastas". A translation without the
        // marker gives -1 and keeps its line without the name.
        const qsizetype at = line.indexOf(QStringLiteral("%@"));
        if (at >= 0)
            line.replace(at, 2, s.division.name);
        lines.push_back(line);
    }
    Message alert;
    alert.title = localizedText(QStringLiteral("Large Age Divisions Detected"));
    alert.text = lines.join(u'\n');
    alert.button = localizedText(QStringLiteral("OK"));
    alert.isWarning = true;
    ctx_.dialogs.inform(window(), alert);
    showSplitAlert_ = false;
}

void AgeDivisionsSetupView::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and do not repeat the check. Each show made by the program does. The timer is tied
    // to this view, so it is dropped if the view is destroyed first.
    QWidget::showEvent(event);
    // After the window is on screen, so the alert has a window to sit on.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &AgeDivisionsSetupView::checkOversizedDivisions);
}

void AgeDivisionsSetupView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change that arrives during it can queue another. A
        // direct refresh() leaves the flag alone, and a refresh already queued still runs.
        refreshQueued_ = false;
        refresh();
    });
}

void AgeDivisionsSetupView::refresh()
{
    clearLayout(rows_, 1); // the closing stretch stays
    // Each row is inserted at the next index from 0, which keeps the list order and pushes the
    // stretch to the end.
    int position = 0;
    for (const AgeDivision& division : visibleDivisions()) {
        auto* row = new QFrame;
        row->setObjectName(QStringLiteral("division-row"));
        // Ties the row to its division by id, since names need not be unique.
        row->setProperty("divisionID", division.id);
        auto* name = new QLabel(division.name);
        name->setObjectName(QStringLiteral("division-row-name"));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        auto* level = new QLabel(levelLine(division));
        level->setObjectName(QStringLiteral("division-level-line"));
        QFont caption = level->font();
        // Scaled from the label's own font so it follows the system size: 13 points become 11.05
        // here, and 9.75 for the count line with its factor of 0.75.
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        level->setFont(caption);
        level->setStyleSheet(QStringLiteral("color: black;"));
        const int count = athleteCount(division);
        auto* countLine = new QLabel(count == 0 ? localizedText(QStringLiteral("⚠️ No gymnasts"))
                                                : countText(QStringLiteral("👧 %lld gimnastas"), count));
        countLine->setObjectName(QStringLiteral("division-count"));
        QFont small = countLine->font();
        small.setPointSizeF(small.pointSizeF() * 0.75);
        countLine->setFont(small);
        const QColor color = count == 0 ? kOrange : kGreen;
        // Green or orange, deep enough to read on the window.
        countLine->setStyleSheet(QStringLiteral("color: %1;").arg(readableOnPanels(color).name()));
        // Holds the base colour, not the deepened one used in the style sheet, so it tells the two
        // states apart whatever the contrast adjustment does.
        countLine->setProperty("color", color.name());
        auto* toggle = new QPushButton(localizedText(division.isActive ? QStringLiteral("Deactivate")
                                                                       : QStringLiteral("Activate")));
        toggle->setObjectName(QStringLiteral("division-toggle"));
        toggle->setFlat(true);
        toggle->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 6px; }")
                                  .arg(readableOnPanels(QColor(0x0a, 0x84, 0xff)).name()));
        // The click handler outlives this loop and its temporary list, so it keeps copies of the
        // id and the target state and no reference to the division. The target is fixed when the
        // row is built: an active division's button always asks for inactive, until a refresh
        // builds a new row.
        const QUuid id = division.id;
        const bool activate = !division.isActive;
        connect(toggle, &QPushButton::clicked, this, [this, id, activate] { host_.setAgeDivisionActive(id, activate); });

        auto* text = new QVBoxLayout;
        text->setSpacing(4);
        text->addWidget(name);
        text->addWidget(level);
        text->addWidget(countLine);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->addLayout(text);
        layout->addStretch(1);
        layout->addWidget(toggle);
        rows_->insertWidget(position++, row);
    }
}

} // namespace corvexa
