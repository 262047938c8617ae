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
