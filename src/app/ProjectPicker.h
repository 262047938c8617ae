#pragma once
// The project picker sheet ("Open Project", 500 × 400): the saved projects
// of the documents folder, each row with its name (opens it into the host),
// an export button and, for the meet the host holds, "Active"; an import
// button; and deleting a project after confirmation (the row's trash button
// or the Delete key).
//
// Each row acts on the file it was read from, never on a file guessed from
// the meet's name: a copied or renamed file is exported or deleted as itself.
// Opening or importing while the meet is live is refused with "End meet
// first"; opening asks Save / Don't Save / Cancel first when the meet holds
// changes that no saved project has. Import asks before it replaces a saved file of another meet; export
// writes through a temporary file beside the target, so a failed copy leaves
// the target whole.

#include <QDialog>

#include <functional>
#include <optional>

#include "model/MeetDocumentStore.h"
#include "ui/AppContext.h"

class QLabel;
class QListWidget;

namespace corvexa {

class AppCommands;
class HostDashboardView;

class ProjectPicker : public QDialog {
    Q_OBJECT
public:
    ProjectPicker(AppContext& context, HostDashboardView& dashboard, QWidget* parent = nullptr);

    // The rows, in the dashboard's project order.
    QListWidget* list() const { return list_; }
    int rowCount() const;

    // Reads the row's project on the host's worker (the picker shows it is
    // opening it, the list greyed out), then loads it into the host.
    void openProjectDocument(int row);
    bool isOpening() const { return openingPath_.has_value(); }
    void importProject();
    void exportProject(int row);
    // Asks about the row's project; "Delete" removes its file.
    void confirmDeleteProject(int row);
    void deleteProjectFile();
    void cancelDeleteProject();
    const std::optional<MeetDocumentStore::StoredDocument>& projectToDelete() const { return projectToDelete_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    // The row's action for the file it shows, on whatever row it has when
    // it runs (none when the file is no longer listed).
    std::function<void()> rowAction(const QString& path, void (ProjectPicker::*action)(int));
    int rowOf(const QString& path) const;
    // The commands that save the meet before it is replaced.
    AppCommands& commands();
    QWidget* makeRow(int row, const MeetDocumentStore::StoredDocument& entry);

    AppContext& ctx_;
    HostDashboardView& dashboard_;
    QListWidget* list_;
    QLabel* empty_; // shown instead of the list while no project is saved
    QLabel* opening_; // "Opening …" while a project is read on the worker
    // The file this picker asked the host to read.
    std::optional<QString> openingPath_;
    void projectFileRead(const QString& path, const std::optional<MeetDocument>& document);
    void showOpening();
    std::optional<MeetDocumentStore::StoredDocument> projectToDelete_;
    AppCommands* ownCommands_ = nullptr; // only outside the main window
    std::optional<QStringList> shownRows_; // what the rows show now
};

} // namespace corvexa
