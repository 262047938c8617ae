#include "app/ProjectPicker.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppCommands.h"
#include "app/HostDashboardView.h"
#include "app/HostMainWindow.h"
#include "host/HostController.h"
#include "model/Files.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"
#include "ui/FloatingPanelManager.h"
#include "ui/ElidedText.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

QStringList projectFilters()
{
    return {localizedText(QStringLiteral("Corvexa projects (*.cvx)"))};
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

ProjectPicker::ProjectPicker(AppContext& context, HostDashboardView& dashboard, QWidget* parent)
    : QDialog(parent)
    , ctx_(context)
    , dashboard_(dashboard)
    , list_(new QListWidget)
    , empty_(new QLabel)
    , opening_(new QLabel)
{
    setObjectName(QStringLiteral("sheet-projectPicker"));
    setWindowTitle(localizedText(QStringLiteral("Open Project")));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(500, 400);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    auto* title = new QLabel(localizedText(QStringLiteral("Open Project")));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    auto* close = new QPushButton(localizedText(QStringLiteral("Close")));
    close->setObjectName(QStringLiteral("picker-close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(close);
    column->addLayout(header);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* importRow = new QHBoxLayout;
    importRow->setContentsMargins(16, 12, 16, 12);
    auto* import = new QPushButton(symbolIcon(QStringLiteral("square.and.arrow.down"), Qt::white),
                                   localizedText(QStringLiteral("Import .cvx File")));
    import->setObjectName(QStringLiteral("picker-import"));
    import->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #5856d6; border-radius: 6px;"
                                         " padding: 5px 12px; font-weight: 600; }"
                                         "QPushButton:pressed { background: #4644b0; }"));
    connect(import, &QPushButton::clicked, this, &ProjectPicker::importProject, Qt::QueuedConnection);
    importRow->addWidget(import);
    importRow->addStretch(1);
    column->addLayout(importRow);

    list_->setObjectName(QStringLiteral("picker-list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFrameShape(QFrame::NoFrame);
    // The row chosen for Delete is marked by a pale wash: its name, Active
    // and buttons keep their own colours on it, so they read as on white.
    {
        QPalette palette = list_->palette();
        QColor wash = tintMark(Tint::action);
        wash.setAlphaF(0.14);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, wash);
            palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
        }
        list_->setPalette(palette);
    }
    column->addWidget(list_, 1);
    empty_->setObjectName(QStringLiteral("picker-empty"));
    empty_->setText(localizedText(QStringLiteral("No saved projects")));
    empty_->setAlignment(Qt::AlignCenter);
    // The grey of what only explains, deep enough to read as drawn.
    empty_->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
    column->addWidget(empty_, 1);
    opening_->setObjectName(QStringLiteral("picker-opening"));
    opening_->setContentsMargins(16, 8, 16, 12);
    opening_->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 160);"));
    opening_->hide();
    column->addWidget(opening_);

    // The rows' own actions run a turn after their clicks, so a change that
    // makes the rows again never comes inside a row's signal.
    connect(&dashboard_, &HostDashboardView::projectsChanged, this, &ProjectPicker::refresh);
    connect(&ctx_.host, &HostController::meetChanged, this, &ProjectPicker::refresh);
    connect(&ctx_.host, &HostController::projectFileRead, this, &ProjectPicker::projectFileRead);
    connect(&ctx_.host, &HostController::isReadingProjectChanged, this, &ProjectPicker::showOpening);
    refresh();
}

int ProjectPicker::rowCount() const
{
    return list_->count();
}

QWidget* ProjectPicker::makeRow(int row, const MeetDocumentStore::StoredDocument& entry)
{
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("project-row-%1").arg(row));
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(16, 4, 12, 4);
    layout->setSpacing(8);
    auto* name = new QPushButton;
    name->setObjectName(QStringLiteral("project-open"));
    name->setFlat(true);
    name->setCursor(Qt::PointingHandCursor);
    name->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 2px 4px; }"));
    // A long name ends in "…" (whole in the tooltip) and leaves the row's
    // buttons in view.
    setElidedText(name, entry.name);
    // Each row's work runs a turn after its click (rowAction), never inside it.
    connect(name, &QPushButton::clicked, this, rowAction(entry.path, &ProjectPicker::openProjectDocument),
            Qt::QueuedConnection);
    layout->addWidget(name, 1);
    if (entry.id == ctx_.host.meet().id) {
        auto* active = new QLabel(localizedText(QStringLiteral("Active")));
        active->setObjectName(QStringLiteral("project-active"));
        QFont caption = active->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        active->setFont(caption);
        active->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::done).name()));
        layout->addWidget(active);
    }
    auto* exportButton = new QToolButton;
    exportButton->setObjectName(QStringLiteral("project-export"));
    exportButton->setAutoRaise(true);
    exportButton->setIcon(symbolIcon(QStringLiteral("square.and.arrow.up")));
    exportButton->setToolTip(localizedText(QStringLiteral("Export")));
    connect(exportButton, &QToolButton::clicked, this, rowAction(entry.path, &ProjectPicker::exportProject),
            Qt::QueuedConnection);
    layout->addWidget(exportButton);
    auto* deleteButton = new QToolButton;
    deleteButton->setObjectName(QStringLiteral("project-delete"));
    deleteButton->setAutoRaise(true);
    deleteButton->setIcon(symbolIcon(QStringLiteral("trash"), QColor(200, 50, 40)));
    deleteButton->setToolTip(localizedText(QStringLiteral("Delete")));
    connect(deleteButton, &QToolButton::clicked, this, rowAction(entry.path, &ProjectPicker::confirmDeleteProject),
            Qt::QueuedConnection);
    layout->addWidget(deleteButton);
    return widget;
}

std::function<void()> ProjectPicker::rowAction(const QString& path, void (ProjectPicker::*action)(int))
{
    return [this, path, action] {
        const int row = rowOf(path);
        if (row >= 0)
            (this->*action)(row);
    };
}

int ProjectPicker::rowOf(const QString& path) const
{
    const auto& entries = dashboard_.projects();
    for (int row = 0; row < entries.size(); ++row)
        if (entries.at(row).path == path)
            return row;
    return -1;
}

void ProjectPicker::refresh()
{
    // The rows are made again only when what they show changes (the meet
    // changes far more often than its id).
    const auto& entries = dashboard_.projects();
    QStringList shown;
    for (const MeetDocumentStore::StoredDocument& entry : entries)
        shown << entry.path << entry.name << entry.id.toString();
    shown << ctx_.host.meet().id.toString();
    if (shownRows_ && *shownRows_ == shown)
        return;
    shownRows_ = shown;
    // The old rows' widgets are hidden at once and deleted by the list a
    // turn later.
    for (int row = 0; row < list_->count(); ++row)
        if (QWidget* widget = list_->itemWidget(list_->item(row)))
            widget->hide();
    list_->clear();
    for (int row = 0; row < entries.size(); ++row) {
        auto* item = new QListWidgetItem(list_);
        QWidget* widget = makeRow(row, entries.at(row));
        item->setSizeHint(widget->sizeHint());
        list_->setItemWidget(item, widget);
    }
    list_->setVisible(!entries.isEmpty());
    empty_->setVisible(entries.isEmpty());
}

void ProjectPicker::openProjectDocument(int row)
{
    const auto& entries = dashboard_.projects();
    if (row < 0 || row >= entries.size())
        return;
    // Opening replaces the whole meet: never under a live meet's judges.
    if (HostDashboardView::refuseProjectOpen(ctx_.host))
        return;
    if (ctx_.host.isReadingProject())
        return; // another project is being read
    const MeetDocumentStore::StoredDocument entry = entries.at(row);
    // Nor what no saved project holds without a word (the same project
    // reopened included). After Save, the project opens once it is written;
    // the list may have changed by then, so it is found by its file.
    const QPointer<ProjectPicker> self(this);
    const auto openAfterSave = [self, path = entry.path] {
        if (!self)
            return;
        const auto& now = self->dashboard_.projects();
        for (int i = 0; i < now.size(); ++i)
            if (now.at(i).path == path) {
                self->openProjectDocument(i);
                return;
            }
    };
    const bool mayOpen = commands().mayReplaceMeet(
        this, localizedText(QStringLiteral("Save changes to “%1” before opening “%2”?")).arg(ctx_.host.meet().name, entry.name),
        openAfterSave);
    // The question ran the event loop: the picker may have been closed, or
    // another project begun, meanwhile.
    if (!self || !mayOpen || ctx_.host.isReadingProject())
        return;
    if (HostDashboardView::refuseProjectOpen(ctx_.host))
        return;
    // The list holds only what it shows: the project is read now, on the
    // host's worker; it is loaded when it comes back.
    if (!ctx_.host.readProjectFile(entry.path))
        return;
    openingPath_ = entry.path;
    opening_->setText(localizedText(QStringLiteral("Opening “%1”…")).arg(entry.name));
    showOpening();
}

AppCommands& ProjectPicker::commands()
{
    // The main window's commands, so that its Quit waits for a save begun here too.
    if (auto* main = qobject_cast<HostMainWindow*>(dashboard_.window()))
        return main->commands();
    if (!ownCommands_)
        ownCommands_ = new AppCommands(ctx_, this);
    return *ownCommands_;
}

void ProjectPicker::showOpening()
{
    const bool busy = ctx_.host.isReadingProject();
    opening_->setVisible(busy);
    list_->setEnabled(!busy);
}

void ProjectPicker::projectFileRead(const QString& path, const std::optional<MeetDocument>& document)
{
    if (openingPath_ != path)
        return;
    openingPath_.reset();
    if (!document) {
        ctx_.host.postRefusal(localizedText(QStringLiteral("project_open_failed")), HostDashboardView::kOpenProjectAction);
        return;
    }
    // The meet may have gone live while the file was read.
    if (HostDashboardView::refuseProjectOpen(ctx_.host))
        return;
    ctx_.host.loadDocument(*document);
    ctx_.host.withdrawRefusal(HostDashboardView::kOpenProjectAction);
    ctx_.panels.setShowProjectPicker(false);
}

void ProjectPicker::importProject()
{
    FilePanel panel;
    panel.title = localizedText(QStringLiteral("Import .cvx File"));
    panel.nameFilters = projectFilters();
    const QPointer<ProjectPicker> self(this);
    const auto chosen = ctx_.dialogs.openFile(this, panel);
    if (!self || !chosen || chosen->isEmpty())
        return;

    // A failure is logged and told, with its reason; the documents folder stays as it was.
    const auto fail = [this, file = QFileInfo(*chosen).fileName()](const QString& reason) {
        // The alert is the last thing the import does: the picker may go while it is up.
        logLine(QStringLiteral("❌ Import failed: ") + reason);
        Message message;
        message.title = localizedText(QStringLiteral("Project Import Failed"));
        message.text = localizedText(QStringLiteral("“%1” could not be imported: %2")).arg(file, reason);
        message.isWarning = true;
        ctx_.dialogs.inform(this, message);
    };
    const auto read = Files::readAll(*chosen);
    if (!read.bytes) {
        fail(read.error);
        return;
    }
    MeetDocument document;
    try {
        document = decodeText<MeetDocument>(*read.bytes);
    } catch (const DecodeError& e) {
        fail(e.message());
        return;
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    document.lastModified = Clock::nowDate();

    MeetDocumentStore& store = MeetDocumentStore::shared();
    const QString target = store.projectPath(document.name);
    // The file replaced, by its id (enough, read from its head).
    std::optional<MeetDocumentStore::StoredDocument> existing;
    if (QFile::exists(target)) {
        QString unreadable;
        existing = MeetDocumentStore::readSummary(target, unreadable);
    }
    // A saved project of another meet under the same name is not replaced
    // without a word; a file of the same meet is (importing twice leaves one).
    if (QFile::exists(target) && !sameFile(target, *chosen)) {
        if (!existing || existing->id != document.id) {
            Question question;
            question.title = localizedText(QStringLiteral("Replace the saved meet “%1”?")).arg(document.name);
            question.text = localizedText(QStringLiteral("A saved project of another meet has this name. Replacing "
                                                         "it deletes that meet's saved file."));
            question.buttons = {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Replace"))};
            question.cancelButton = 0;
            question.defaultButton = 0;
            question.destructiveButton = 1;
            if (ctx_.dialogs.ask(this, question) != 1 || !self)
                return;
        }
    }
    if (const auto error = store.save(document, target)) {
        fail(*error);
        return;
    }
    // Written over the project of the meet the host holds: that meet is
    // saved only as far as the imported document holds it, so that what it
    // has beyond that is asked about before it is dropped.
    if (existing && existing->id == ctx_.host.meet().id)
        ctx_.host.savedProject().replacedBy(document);
    dashboard_.reloadProjects();
}

void ProjectPicker::exportProject(int row)
{
    const auto& entries = dashboard_.projects();
    if (row < 0 || row >= entries.size())
        return;
    const QString source = entries.at(row).path;
    FilePanel panel;
    panel.title = localizedText(QStringLiteral("Export Project"));
    panel.suggestedName = QFileInfo(source).fileName();
    panel.nameFilters = projectFilters();
    panel.defaultSuffix = QStringLiteral("cvx");
    // Read from the row's file as it is when the panel closes; the picker
    // itself is not needed after it.
    const auto chosen = ctx_.dialogs.saveFile(this, panel);
    if (!chosen || chosen->isEmpty())
        return;
    if (sameFile(*chosen, source))
        return; // onto itself: the file already is there
    const auto read = Files::readAll(source);
    if (!read.bytes) {
        logLine(QStringLiteral("❌ Export failed: ") + read.error);
        return;
    }
    // Written beside the target and renamed over it: a failed copy leaves
    // whatever was there whole.
    if (const auto error = Files::writeAtomically(*chosen, *read.bytes, Files::Privacy::OwnerOnly))
        logLine(QStringLiteral("❌ Export failed: ") + *error);
}

void ProjectPicker::confirmDeleteProject(int row)
{
    const auto& entries = dashboard_.projects();
    if (row < 0 || row >= entries.size())
        return;
    projectToDelete_ = entries.at(row);
    Question question;
    question.title = localizedText(QStringLiteral("Delete Project?"));
    question.text = localizedText(QStringLiteral("Are you sure you want to delete '%@'?"))
                        .replace(QStringLiteral("%@"), projectToDelete_->name);
    question.buttons = {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Delete"))};
    question.cancelButton = 0;
    question.defaultButton = 0;
    question.destructiveButton = 1;
    const QPointer<ProjectPicker> self(this);
    const int choice = ctx_.dialogs.ask(this, question);
    if (!self) {
        // Closed while it asked: nothing is deleted.
        return;
    }
    if (choice == 1)
        deleteProjectFile();
    else
        cancelDeleteProject();
}

void ProjectPicker::deleteProjectFile()
{
    if (!projectToDelete_)
        return;
    QFile::remove(projectToDelete_->path); // a file already gone is no error
    dashboard_.reloadProjects();
    projectToDelete_.reset();
}

void ProjectPicker::cancelDeleteProject()
{
    projectToDelete_.reset();
}

void ProjectPicker::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && list_->currentRow() >= 0) {
        // Asked a turn later, outside this key's event.
        if (const auto& entries = dashboard_.projects(); list_->currentRow() < entries.size())
            QTimer::singleShot(0, this, rowAction(entries.at(list_->currentRow()).path, &ProjectPicker::confirmDeleteProject));
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace corvexa
