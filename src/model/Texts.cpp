/*
 * Turns a text key into the string to show. A lookup asks the replaceable translations first, then
 * the built-in default texts, and last gives back the key itself, so a text written as its own key
 * needs no entry in either table. The translations are shared by the whole process behind a
 * read-write lock: lookups share it, and a replacement holds it alone. The default texts never
 * change once built and are read without a lock. Nothing has to be loaded before the first lookup;
 * without translations the defaults and the keys answer.
 */
#include "model/Texts.h"

#include <QReadWriteLock>

namespace corvexa {

namespace {

// Keys whose default text is not the key itself. Keys written as their own
// English text (most of them) need no entry here.
const QHash<QString, QString>& defaultTexts()
{
    // Built on the first call and constant from then on; C++ makes that first initialisation safe
    // when several threads arrive together, which is why lookups here take no lock. Keys match
    // exactly, case included: "save" gives "Save", while "Save" has no entry and comes back as
    // itself. Keep each key once, since a repeated key in the list would leave a single entry and
    // the other text would be lost without an error.
    static const QHash<QString, QString> table{
        // The host dashboard's panel titles.
        {QStringLiteral("setup"), QStringLiteral("Setup")},
        {QStringLiteral("gymnasts_setup"), QStringLiteral("Gymnasts")},
        {QStringLiteral("meet_control"), QStringLiteral("Meet Control")},
        {QStringLiteral("judges"), QStringLiteral("Judges")},
        // The roster's forms and lists.
        {QStringLiteral("manual_entry_required_fields"),
         QStringLiteral("Nombre, apellido, gimnasio, nivel, fecha de nacimiento y competidor # son obligatorios.")},
        {QStringLiteral("manual_entry_bib_invalid"), QStringLiteral("El número de competidor debe ser válido.")},
        {QStringLiteral("manual_entry_bib_taken"), QStringLiteral("El número de competidor %lld ya está asignado.")},
        {QStringLiteral("membership_id_format"), QStringLiteral("%@ Membership ID")},
        // The athlete editor.
        {QStringLiteral("edit_gymnast"), QStringLiteral("Edit Gymnast")},
        {QStringLiteral("scratched"), QStringLiteral("Descalificada")},
        {QStringLiteral("gymnast"), QStringLiteral("Atleta")},
        {QStringLiteral("family"), QStringLiteral("Familia")},
        {QStringLiteral("finance"), QStringLiteral("Pagos")},
        {QStringLiteral("first_name"), QStringLiteral("First name")},
        {QStringLiteral("last_name"), QStringLiteral("Last name")},
        {QStringLiteral("club"), QStringLiteral("Club")},
        {QStringLiteral("level"), QStringLiteral("Level")},
        {QStringLiteral("birth_date"), QStringLiteral("Birth date (MM/DD/YYYY)")},
        {QStringLiteral("age_optional"), QStringLiteral("Age (optional)")},
        {QStringLiteral("bib_optional"), QStringLiteral("Bib # (optional)")},
        {QStringLiteral("group_optional"), QStringLiteral("Group (optional)")},
        {QStringLiteral("heat_optional"), QStringLiteral("Heat (optional)")},
        {QStringLiteral("age_category_optional"), QStringLiteral("Age category (optional)")},
        {QStringLiteral("notes_optional"), QStringLiteral("Notes (optional)")},
        {QStringLiteral("parent_guardian_name"), QStringLiteral("Parent / guardian name")},
        {QStringLiteral("phone"), QStringLiteral("Phone")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("emergency_contact"), QStringLiteral("Emergency contact")},
        {QStringLiteral("address"), QStringLiteral("Address")},
        {QStringLiteral("emergency_phone"), QStringLiteral("Emergency phone")},
        {QStringLiteral("medical_notes"), QStringLiteral("Medical notes")},
        {QStringLiteral("total_fee"), QStringLiteral("Total fee")},
        {QStringLiteral("paid"), QStringLiteral("Paid")},
        {QStringLiteral("balance"), QStringLiteral("Balance")},
        {QStringLiteral("payment_history"), QStringLiteral("Payment history")},
        {QStringLiteral("add_payment"), QStringLiteral("Add payment")},
        {QStringLiteral("no_payment_records"), QStringLiteral("No payments recorded yet.")},
        {QStringLiteral("load_into_editor"), QStringLiteral("Load into editor")},
        {QStringLiteral("delete"), QStringLiteral("Delete")},
        {QStringLiteral("cancel"), QStringLiteral("Cancel")},
        {QStringLiteral("save"), QStringLiteral("Save")},
        {QStringLiteral("opening_balance"), QStringLiteral("Opening balance")},
        // Notices of the menu commands.
        {QStringLiteral("rename_meet_before_saving"), QStringLiteral("Give the meet a name before saving it.")},
        {QStringLiteral("rename_meet_before_publishing"), QStringLiteral("Give the meet a name before publishing results.")},
        {QStringLiteral("no_results_to_publish"), QStringLiteral("There are no results to publish yet.")},
        // The short word for a rotation group on athlete labels.
        {QStringLiteral("Group Short"), QStringLiteral("Grp")},
        // The meet button's confirmation.
        {QStringLiteral("confirm_start_meet_message"),
         QStringLiteral("Judges will start scoring the released groups. Start the meet now?")},
        {QStringLiteral("confirm_end_meet_message"),
         QStringLiteral("Judges go back to their lobby and the meet is marked completed. End the meet now?")},
        // The help tour.
        {QStringLiteral("help_import_athletes"),
         QStringLiteral("Start here: name your meet, then import athletes from a CSV file or add them by hand.")},
        {QStringLiteral("help_gymnast_setup"),
         QStringLiteral("Your athletes appear here. Search, select and edit them before building groups.")},
        {QStringLiteral("help_create_session_flow"),
         QStringLiteral("Use this button to create groups, build sessions, and activate the session flow.")},
        {QStringLiteral("help_assign_to_events"),
         QStringLiteral("Expand Assign to Events to drag athletes, assign them to events, or remove them from an "
                        "assigned event.")},
        {QStringLiteral("help_labels_reports"),
         QStringLiteral("Use Labels & Reports to create labels, tags, and generate athlete reports.")},
        {QStringLiteral("help_assign_judges"),
         QStringLiteral("Judge devices that join the meet show up here. Give each one its event.")},
        {QStringLiteral("help_start_meet_broadcast_timers"),
         QStringLiteral("You can start the meet, send broadcast messages to the public or audience, and set up "
                        "timers here.")},
        // The athlete CSV import's notice.
        {QStringLiteral("csv_imported_missing_fields"), QStringLiteral("⚠️ Imported with missing required fields:")},
        {QStringLiteral("csv_missing_columns"), QStringLiteral("⚠️ Missing columns:")},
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
        // The awards window.
        {QStringLiteral("all_around_awards"), QStringLiteral("All-Around Awards")},
        {QStringLiteral("event_awards_format"), QStringLiteral("%1 Awards")},
        {QStringLiteral("print"), QStringLiteral("Print")},
        {QStringLiteral("no_athletes_available_awards"), QStringLiteral("No ranked athletes for this selection yet.")},
        // The resume offer.
        {QStringLiteral("judge_sync_too_large"),
         QStringLiteral("Judge device %1 could not be brought up to date: the meet is too large to send to it "
                        "(%2 MB; the judge link sends at most %3 MB).")},
        {QStringLiteral("resume_failed"), QStringLiteral("The unfinished meet could not be read. Its file is kept.")},
        {QStringLiteral("held_message_refused"),
         QStringLiteral("Judge device %1 sent a change of a score while the unfinished meet waits for Resume, and there "
                        "was no room left to keep it: check that device's scores after Resume.")},
        {QStringLiteral("resume_dropped"),
         QStringLiteral("The unfinished meet was not resumed: another meet was loaded while its file was being checked.")},
        {QStringLiteral("resume_dropped_snapshot_aside"),
         QStringLiteral("The unfinished meet was not resumed: another meet was loaded while its file was being checked. "
                        "Its file is kept aside as %1 in %2.")},
        {QStringLiteral("resume_dropped_kept_aside"),
         QStringLiteral("The unfinished meet was not resumed: another meet was loaded while its file was being checked. "
                        "Its file is kept aside as %1 in %2, with its score journal beside it as %3.")},
        {QStringLiteral("resume_dropped_left"),
         QStringLiteral("The unfinished meet was not resumed: another meet was loaded while its file was being checked. "
                        "Its file could not be moved aside and stays as %1 in %2.")},
        {QStringLiteral("resume_waiting"),
         QStringLiteral("Resuming the unfinished meet… (its file is still being checked)")},
        {QStringLiteral("snapshot_kept_aside"),
         QStringLiteral("The unfinished meet could not be read. Its file is kept aside as %1 in %2.")},
        // A judge device's place on its event, on its card.
        {QStringLiteral("judge_place_held_tip"),
         QStringLiteral("The device judges in this place of its event: its scores count there.")},
        {QStringLiteral("judge_place_none_tip"),
         QStringLiteral("Both judge places of the event are held by other devices that still judge it, so this "
                        "device's scores are not taken. Remove the device it replaces, or assign this one to "
                        "another event.")},
        {QStringLiteral("judge_place_free_tip"),
         QStringLiteral("A judge place of the event is free: the device takes it with its first score.")},
        // The notices of conditions that last.
        {QStringLiteral("lasting_notices_count"), QStringLiteral("%1 open notices")},
        // Scores that cannot be written to disk.
        {QStringLiteral("scores_cannot_be_saved"), QStringLiteral("Scores cannot be saved: %1.")},
        {QStringLiteral("score_journal_not_written"), QStringLiteral("the score journal in %1 cannot be written (%2)")},
        {QStringLiteral("restore_snapshot_not_written"),
         QStringLiteral("the restore snapshot in %1 cannot be written (%2)")},
        // The judge link.
        {QStringLiteral("join_code_guessing"),
         QStringLiteral("Many wrong join codes: a device on the network may be guessing it")},
        {QStringLiteral("judge_device_pairings_kept_aside"),
         QStringLiteral("The judge device pairings in %1 could not be read, so every judge device pairs again as "
                        "for the first time: check on the Judges panel that each device marked \"Paired anew\" is "
                        "the tablet you expect. The unreadable file is kept aside as %2 in %3.")},
        {QStringLiteral("judge_device_pairings_unreadable"),
         QStringLiteral("The judge device pairings in %1 (in %2) could not be read, so every judge device pairs "
                        "again as for the first time: check on the Judges panel that each device marked \"Paired "
                        "anew\" is the tablet you expect. The file could not be moved aside and is left as it is; "
                        "the pairings made now last until the host quits.")},
        {QStringLiteral("judge_device_pairings_full"),
         QStringLiteral("Judge device %1 could not pair: the host keeps the pairings of %2 judge devices and all of "
                        "them belong to devices of this meet. Remove the judge devices no longer in use on the "
                        "Judges panel to make room.")},
        // A judge device's score the host did not take, and finals waiting for a second judge.
        {QStringLiteral("score_refused_other_meet"),
         QStringLiteral("Judge device %1 sent a score for another meet: it was not taken.")},
        {QStringLiteral("score_refused_other_device"),
         QStringLiteral("Judge device %1 sent scores made under the code %2, and the host cannot tell it is the "
                        "tablet that had that code: they were not taken. Have them entered again on %1.")},
        {QStringLiteral("score_refused_scratch_entry"),
         QStringLiteral("Judge device %1 sent a scratch: only the director scratches athletes, so it was not taken.")},
        {QStringLiteral("score_refused_removed"),
         QStringLiteral("Judge device %1 sent a score after it was removed: it was not taken. Assign the device to "
                        "an event on the Judges panel for it to score again.")},
        {QStringLiteral("score_refused_not_on_event"),
         QStringLiteral("Judge device %1 sent a score for %2, but it judges %3: the score was not taken.")},
        {QStringLiteral("score_refused_no_event"), QStringLiteral("no event")},
        {QStringLiteral("score_refused_not_on_list"),
         QStringLiteral("Judge device %1 sent a score for %2 on %3, who is not on that event's list now: it was not "
                        "taken.")},
        {QStringLiteral("score_refused_other_judge"),
         QStringLiteral("Judge device %1 sent a score under a judge it was not given: it was not taken.")},
        {QStringLiteral("score_refused_no_place"),
         QStringLiteral("Judge device %1 sent a score for %2, whose two judge places are held by %3: the score was "
                        "not taken. Remove the device it replaces on the Judges panel: its next scores then count "
                        "in that device's place.")},
        {QStringLiteral("score_refused_no_place_then"),
         QStringLiteral("Judge device %1 sent a score for %2 while the event's two judge places were held by other "
                        "devices: the score was not taken. A place is free now: the device's next score counts in "
                        "it.")},
        {QStringLiteral("judge_no_place"),
         QStringLiteral("Judge device %1 is assigned to %2, whose two judge places are held by %3: its scores are "
                        "not taken. Remove the device it replaces on the Judges panel, or assign %1 to another "
                        "event.")},
        {QStringLiteral("score_refused_meet_ended"),
         QStringLiteral("Judge device %1 sent a score or a change of one after the meet ended: it was not taken.")},
        {QStringLiteral("score_refused_session_completed"),
         QStringLiteral("Judge device %1 sent a score for %2 on %3, whose session is completed: it was not taken.")},
        {QStringLiteral("score_refused_scratched"),
         QStringLiteral("Judge device %1 sent a score for %2 on %3, who is scratched: it was not taken.")},
        {QStringLiteral("score_refused_not_in_roster"),
         QStringLiteral("Judge device %1 sent a score for an athlete who is not on the roster: it was not taken.")},
        {QStringLiteral("final_waits_one_device"),
         QStringLiteral("The final of %1 on %2 waits for a second judge's score: %3 is the only judge device on %2. "
                        "Assign a second device to %2; the final is made when its score arrives.")},
        {QStringLiteral("final_changed"),
         QStringLiteral("The final of %1 on %2 changed from %3 to %4 (%5).")},
        {QStringLiteral("final_changed_by_host"), QStringLiteral("the director's correction")},
        {QStringLiteral("review_final_changed"), QStringLiteral("final %1 → %2")},
        {QStringLiteral("score_questions"),
         QStringLiteral("Judge device %1 on %2 sent scores made while it was offline, and whether each was made before "
                        "or after the score that stands in its judge place cannot be told. What stands counts until "
                        "you choose:")},
        {QStringLiteral("score_question"),
         QStringLiteral("%1, %2, judge place %3: %4 from %5 (reached the host %6) or %7 from %8, which stands "
                        "(reached the host %9).")},
        {QStringLiteral("score_question_take"), QStringLiteral("%1: count %2 from %3")},
        {QStringLiteral("score_question_keep"), QStringLiteral("%1: keep %2 from %3")},
        {QStringLiteral("score_questions_take_all"), QStringLiteral("count all from %1")},
        {QStringLiteral("score_questions_keep_all"), QStringLiteral("keep all")},
        {QStringLiteral("score_questions_more"), QStringLiteral("and %1 more")},
        {QStringLiteral("final_changed_by_choice"), QStringLiteral("the director's choice")},
        {QStringLiteral("correction_refused_counts_no_more"),
         QStringLiteral("Judge device %1 corrected its score for %2 on %3 to %4, but that score no longer counts (a "
                        "later score took its place): the correction was not taken. The device was sent the scores "
                        "as they stand.")},
        {QStringLiteral("correction_refused_no_entry"),
         QStringLiteral("Judge device %1 corrected a score for %2 on %3 to %4 that the host never received: the "
                        "correction was not taken. The device was sent the scores as they stand.")},
        {QStringLiteral("choice_not_changed"),
         QStringLiteral("The choice for %1 on %2 was not changed: a later score took its place, and %3 from %4 "
                        "counts.")},
        {QStringLiteral("choice_change"), QStringLiteral("Change…")},
        {QStringLiteral("choice_change_take"), QStringLiteral("Count %1 from %2 instead")},
        {QStringLiteral("choice_change_title"), QStringLiteral("Change Your Choice?")},
        {QStringLiteral("choice_change_text"),
         QStringLiteral("%1 on %2: %3 from %4 counts, as you chose. Count %5 from %6 instead? The final is made "
                        "again and the judges are told.")},
        {QStringLiteral("choice_change_confirm"), QStringLiteral("Count %1")},
        {QStringLiteral("final_waits"),
         QStringLiteral("The final of %1 on %2 waits for the second judge's score: it is made when that score "
                        "arrives.")},
        {QStringLiteral("finals_wait_one_device"),
         QStringLiteral("The finals of %1 athletes on %2 (the first: %3) wait for a second judge's score: %4 is the "
                        "only judge device on %2. Assign a second device to %2; each final is made when its score "
                        "arrives.")},
        {QStringLiteral("finals_wait"),
         QStringLiteral("The finals of %1 athletes on %2 (the first: %3) wait for the second judge's score: each is "
                        "made when that score arrives.")},
        {QStringLiteral("snapshot_and_journal_kept_aside"),
         QStringLiteral("The unfinished meet could not be read. Its file is kept aside as %1 in %2, with its score "
                        "journal beside it as %3.")},
        // The project list.
        {QStringLiteral("project_open_failed"), QStringLiteral("The project could not be opened: its file is damaged.")},
        // Publishing the results.
        {QStringLiteral("publish_failed"), QStringLiteral("The results could not be published.")},
        {QStringLiteral("publish_follows"),
         QStringLiteral("Publishing… The results are published again once this publish is done.")},
        {QStringLiteral("connection_error"),
         QStringLiteral("The results service could not be reached. The results are saved on this computer.")},
        {QStringLiteral("live_results_available_slug"), QStringLiteral("Live results are online: %@")},
        {QStringLiteral("could_not_open_folder"), QStringLiteral("The published results folder could not be opened.")},
        {QStringLiteral("could_not_show_folder"),
         QStringLiteral("The published results folder could not be shown: the desktop has no program to open %1.")},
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
        {QStringLiteral("host_already_running_title"), QStringLiteral("Corvexa Host Is Already Running")},
        {QStringLiteral("host_already_running_raised"),
         QStringLiteral("Corvexa Host is already open for this user; its window was asked to come to the front. "
                        "Carry on in that window: this start ends without changing anything.")},
        {QStringLiteral("host_already_running"),
         QStringLiteral("Corvexa Host is already open for this user. Carry on in its window: this start ends "
                        "without changing anything.")},
        {QStringLiteral("host_running_elsewhere_title"), QStringLiteral("Corvexa Host Is Running on Another Computer")},
        {QStringLiteral("host_running_elsewhere"),
         QStringLiteral("The meet in this data folder is open in Corvexa Host on the computer “%1”. Carry on there: "
                        "this start ends without changing anything. If Corvexa Host no longer runs on that computer, "
                        "start it here again in a minute.")},
        {QStringLiteral("results_service_key_kept_placeholder"),
         QStringLiteral("A key is kept; paste a new one to replace it")},
    };
    // The reference stays good until the program's statics are destroyed, and each call gives the
    // same object. Lookups rely on this when they compare an iterator from one call with the end
    // from another.
    return table;
}

// Keeps the replaceable texts together with the lock that guards them, so whoever reaches the
// entries has the lock at hand. The lock does not enforce itself: each use of the entries has to
// take it first, for reading or for writing.
struct TranslationTable {
    // Made with Qt's default mode, which is not recursive: a thread that holds it must not ask for
    // it again. A function that takes it therefore must not call localizedText() or
    // setTranslations() before letting go, or the thread can wait for itself for ever.
    QReadWriteLock lock;
    // Text by key, empty until translations are first set. It need not be complete: a key left out
    // here falls through to the default text, so a partial translation shows a mixture of
    // translated and default texts rather than gaps.
    QHash<QString, QString> entries;
};

// Gives the one table that readers and writers share. It hands out a plain, changeable reference
// without locking anything, so the caller takes the table's lock before touching its entries and
// keeps it until done with them, iterators included.
TranslationTable& translationTable()
{
    // Created at the first use rather than at program start, so a lookup made while another source
    // file's statics are being set up still finds a finished table. The object is neither copied
    // nor replaced; only its entries change, so the lock is the same one for all threads.
    static TranslationTable table;
    return table;
}

} // namespace

// Works in three steps and stops at the first that knows the key. With a translation of "save" to
// "Guardar" the result is "Guardar"; without it, the default "Save"; a key in neither table, such
// as "Search", returns as "Search". Placeholders like %1 are left in the text for the caller to
// fill. The result is a string of its own, so one fetched earlier keeps its wording when the
// translations change, and a view has to ask again to show the new one.
QString localizedText(const QString& key)
{
    {
        // The inner block bounds the time the lock is held: it ends before the default texts are
        // searched, as those need no protection. A writer thus waits only for the lookup in the
        // translations.
        TranslationTable& table = translationTable();
        // A read lock lets several threads look up texts at the same time and shuts out only a
        // replacement of the table. The locker releases it on both ways out of the block, the
        // early return and the fall-through.
        QReadLocker locker(&table.lock);
        // constFind() matters because the table is reached through a non-const reference. A plain
        // find() could detach the hash from data it shares with another copy, which is a write,
        // and under a read lock other threads may be reading it at that moment. The [] operator
        // would go further and insert an empty entry for an unknown key.
        const auto it = table.entries.constFind(key);
        // The test is whether the key is present, not whether its text has content, so a
        // translation entered as empty text is returned as it is and the default is not consulted.
        // cend() is used for the same reason as constFind(): it does not detach. The string is
        // copied into the result before the locker lets go, so a replacement right afterwards
        // cannot pull it away from the caller.
        if (it != table.entries.cend())
            return *it;
    }
    // Reached only when the translations have no entry for the key. Another thread may set
    // translations between the two steps; this call then still answers with the default, and the
    // next call sees the new text.
    const auto it = defaultTexts().constFind(key);
    // An unknown key is not an error: it is shown as it stands. That is what lets plain texts
    // serve as keys, but it also means that a mistyped identifier, say "sav" for "save", appears
    // on the screen as "sav" with no warning here.
    return it != defaultTexts().cend() ? *it : key;
}

// Picks the wording for a number and writes the number into it. Both arguments are keys, not
// finished texts, and go through the same lookup as other texts, so a translation can word the
// singular and the plural separately. Each text should hold %1 where the number belongs;
// QString::arg() finds nothing to replace in a text without a marker and leaves the number out.
QString countedText(qint64 count, const QString& one, const QString& many)
{
    // Only exactly 1 takes the singular; 0 and negative counts take the plural. With the keys "%1
    // team" and "%1 teams" and no entries for them, 1 gives "1 team", 0 gives "0 teams" and 12
    // gives "12 teams". The key is chosen before the lookup and the number filled in after it,
    // because a key with the number already in it would match no entry. arg() fills the
    // lowest-numbered marker at each place it occurs, so a text may repeat %1.
    return localizedText(count == 1 ? one : many).arg(count);
}

// Replaces the whole set and merges nothing: a key that only the earlier translations had goes
// back to its default text. Setting {"save"} and afterwards {"cancel"} leaves "save" untranslated,
// so a caller passes the complete set each time. Can be called from any thread, but not by one
// that already holds the table's lock.
void setTranslations(const QHash<QString, QString>& translations)
{
    // Fetched before the locker because the lock lives in the table itself.
    TranslationTable& table = translationTable();
    // Waits until the lookups under way have left their locked block, then keeps new ones out
    // until this function returns. A lookup therefore sees either the old set or the new one in
    // full. Two lookups in a row carry no such promise: one may fall before the change and the
    // next after it.
    QWriteLocker locker(&table.lock);
    // QHash shares its data on assignment, so this does not copy the texts one by one and the lock
    // is held briefly even for a large set. If the caller changes its own hash later, that hash
    // detaches first and the table keeps what it was given.
    table.entries = translations;
}

// Brings back the default texts for all keys by setting an empty translation set; the built-in
// table is not touched. Calling it when no translations are set changes nothing.
void clearTranslations()
{
    // Goes through setTranslations() so that the locking stays in one place. Taking the write lock
    // here as well would block for ever, since the call below asks for the same non-recursive
    // lock.
    setTranslations({});
}

} // namespace corvexa
