/*
 * Joins the dialog seam, which supplies the path, to Files, which does the writing; the host hears
 * only of failures.
 */
#include "ui/CsvSave.h"

#include "host/HostController.h"
#include "model/Files.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"

namespace corvexa {

void saveCSVWithPanel(Dialogs& dialogs, HostController& host, QWidget* parent, const QString& suggestedName,
                      const QString& content)
{
    FilePanel panel;
    panel.suggestedName = suggestedName;
    panel.nameFilters = {localizedText(QStringLiteral("CSV files")) + QStringLiteral(" (*.csv)")};
    panel.defaultSuffix = QStringLiteral("csv");
    const std::optional<QString> path = dialogs.saveFile(parent, panel);
    // A missing path and an empty one both count as cancel, with no log line or notice.
    if (!path || path->isEmpty())
        return;
    // The result is an optional error text, so an empty optional means success.
    if (const auto error = Files::writeAtomically(*path, content.toUtf8(), Files::Privacy::OwnerOnly)) {
        logLine(QStringLiteral("❌ CSV export failed: ") + *error);
        host.postSystemNotice(localizedText(QStringLiteral("Export failed: ")) + *error, NoticeKind::error);
    }
}

} // namespace corvexa
