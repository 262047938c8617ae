#include "model/Texts.h"

#include <QReadWriteLock>

namespace corvexa {

namespace {

// Keys whose default text is not the key itself. Keys written as their own
// English text (most of them) need no entry here.
const QHash<QString, QString>& defaultTexts()
{
    static const QHash<QString, QString> table{
        // The host dashboard's panel titles.
        {QStringLiteral("setup"), QStringLiteral("Setup")},
        {QStringLiteral("gymnasts_setup"), QStringLiteral("Gymnasts")},
        {QStringLiteral("meet_control"), QStringLiteral("Meet Control")},
        {QStringLiteral("judges"), QStringLiteral("Judges")},
        // Notices of the menu commands.
        {QStringLiteral("rename_meet_before_saving"), QStringLiteral("Give the meet a name before saving it.")},
        {QStringLiteral("rename_meet_before_publishing"), QStringLiteral("Give the meet a name before publishing results.")},
        {QStringLiteral("no_results_to_publish"), QStringLiteral("There are no results to publish yet.")},
        // The short word for a rotation group on athlete labels.
        {QStringLiteral("Group Short"), QStringLiteral("Grp")},
        // The sessions list and its edit warning.
        {QStringLiteral("sessions.step.1"), QStringLiteral("Prepare groups")},
        {QStringLiteral("sessions.step.2"), QStringLiteral("Confirm session")},
        {QStringLiteral("sessions.step.3"), QStringLiteral("Deploy session")},
        {QStringLiteral("edit_active_session_title"), QStringLiteral("Edit the running session?")},
        {QStringLiteral("edit_active_session_message"),
         QStringLiteral("This session is running. Changes to its groups take effect in the live meet right away.")},
        {QStringLiteral("continue_editing"), QStringLiteral("Continue Editing")},
        // Demo mode.
        {QStringLiteral("demo_mode_notice"), QStringLiteral("Demo mode: sample athletes, sessions, groups and scores loaded.")},
        // Publishing the results.
        {QStringLiteral("publish_failed"), QStringLiteral("The results could not be published.")},
        {QStringLiteral("connection_error"),
         QStringLiteral("The results service could not be reached. The results are saved on this computer.")},
        {QStringLiteral("live_results_available_slug"), QStringLiteral("Live results are online: %@")},
        {QStringLiteral("could_not_open_folder"), QStringLiteral("The published results folder could not be opened.")},
        {QStringLiteral("results_upload_refused"),
         QStringLiteral("The results service refused the upload (HTTP %1). The results are saved on this computer.")},
        {QStringLiteral("results_service_not_set"),
         QStringLiteral("Results saved on this computer but not uploaded: enter the results service's https address "
                        "and key in Settings.")},
        {QStringLiteral("rename_meet_first_title"), QStringLiteral("Name the Meet First")},
        {QStringLiteral("ok"), QStringLiteral("OK")},
        {QStringLiteral("publish"), QStringLiteral("Publish")},
        {QStringLiteral("update_live"), QStringLiteral("Update Live")},
        {QStringLiteral("live_updated_successfully"), QStringLiteral("Live results updated")},
        {QStringLiteral("saved_locally"), QStringLiteral("Saved on this computer, not online yet")},
        {QStringLiteral("publish_upload_failed"), QStringLiteral("Upload failed, saved on this computer")},
        {QStringLiteral("results_service_address_invalid"),
         QStringLiteral("The service address must begin with https:// (http:// only on this computer).")},
        {QStringLiteral("results_site_address_invalid"), QStringLiteral("The public site address must be a web address.")},
        {QStringLiteral("results_service_saved"), QStringLiteral("Results service settings saved.")},
        {QStringLiteral("results_service_saving_key"), QStringLiteral("Saving the key…")},
        {QStringLiteral("results_service_key_saved"), QStringLiteral("Saved. The key is kept in the keychain.")},
        {QStringLiteral("results_service_key_run_only"),
         QStringLiteral("No keychain answered: the results service key is kept only until Corvexa Host quits.")},
        {QStringLiteral("results_service_key_removed"), QStringLiteral("The key was removed.")},
        {QStringLiteral("results_service_key_placeholder"), QStringLiteral("Paste the service key")},
        {QStringLiteral("results_service_key_kept_placeholder"),
         QStringLiteral("A key is kept; paste a new one to replace it")},
    };
    return table;
}

struct TranslationTable {
    QReadWriteLock lock;
    QHash<QString, QString> entries;
};

TranslationTable& translationTable()
{
    static TranslationTable table;
    return table;
}

} // namespace

QString localizedText(const QString& key)
{
    {
        TranslationTable& table = translationTable();
        QReadLocker locker(&table.lock);
        const auto it = table.entries.constFind(key);
        if (it != table.entries.cend())
            return *it;
    }
    const auto it = defaultTexts().constFind(key);
    return it != defaultTexts().cend() ? *it : key;
}

void setTranslations(const QHash<QString, QString>& translations)
{
    TranslationTable& table = translationTable();
    QWriteLocker locker(&table.lock);
    table.entries = translations;
}

void clearTranslations()
{
    setTranslations({});
}

} // namespace corvexa
