/*
 * Edits two addresses and a key, which take different routes. Saving checks both addresses, writes
 * them to the settings at once, then hands any typed key to the host's key source, whose answer
 * arrives through a callback and replaces the interim message. The key state shown is fetched from
 * that source after construction and after each store or removal.
 */
#include "display/ResultsServiceSettings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "host/ResultsPublishing.h"
#include "model/Texts.h"
#include "ui/HostSettings.h"
#include "ui/ReturnKey.h"
#include "ui/Tints.h"

namespace corvexa {

ResultsServiceSettings::ResultsServiceSettings(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , serviceAddress_(new QLineEdit)
    , siteAddress_(new QLineEdit)
    , key_(new QLineEdit)
    , save_(new QPushButton(localizedText(QStringLiteral("Save"))))
    , removeKey_(new QPushButton(localizedText(QStringLiteral("Remove Key"))))
    , status_(new QLabel)
{
    setObjectName(QStringLiteral("results-service-settings"));
    serviceAddress_->setObjectName(QStringLiteral("results-service-address"));
    serviceAddress_->setPlaceholderText(QStringLiteral("https://results.example.org"));
    serviceAddress_->setText(ctx_.settings.resultsServiceBaseURL());
    siteAddress_->setObjectName(QStringLiteral("results-site-address"));
    siteAddress_->setPlaceholderText(QStringLiteral("https://live.example.org"));
    siteAddress_->setText(ctx_.settings.publicResultsSiteURL());
    key_->setObjectName(QStringLiteral("results-service-key"));
    key_->setEchoMode(QLineEdit::Password);
    // With input methods off, the typed key does not pass through one.
    key_->setAttribute(Qt::WA_InputMethodEnabled, false);
    key_->setContextMenuPolicy(Qt::NoContextMenu);
    save_->setObjectName(QStringLiteral("results-service-save"));
    removeKey_->setObjectName(QStringLiteral("results-service-remove-key"));
    status_->setObjectName(QStringLiteral("results-service-status"));
    status_->setWordWrap(true);
    // Hidden until the first message, which also keeps statusText empty.
    status_->hide();

    auto* form = new QFormLayout;
    form->addRow(localizedText(QStringLiteral("Service address")), serviceAddress_);
    form->addRow(localizedText(QStringLiteral("Public site address")), siteAddress_);
    form->addRow(localizedText(QStringLiteral("Service key")), key_);
    // Fields take the room the labels leave; the message gets a row of its
    // own under the buttons, so it wraps across the whole group.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(removeKey_);
    buttons->addWidget(save_);
    // The column is installed on this widget, so adding the form and the buttons makes it the
    // parent of the fields created without one.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(form);
    column->addLayout(buttons);
    column->addWidget(status_);

    connect(save_, &QPushButton::clicked, this, &ResultsServiceSettings::save);
    // Return in a field saves (not the sheet's own default, which would
    // close Settings and drop what was typed).
    for (QLineEdit* field : {serviceAddress_, siteAddress_, key_})
        returnPresses(field, save_);
    connect(removeKey_, &QPushButton::clicked, this, &ResultsServiceSettings::removeKey);
    // Comes last because the key source may answer at once, and its callback touches the key field
    // and the remove button.
    refreshKeyState();
}

// For example, " a/b// " becomes "a/b", and a lone "/" becomes empty, which save takes as no
// address.
QString ResultsServiceSettings::cleanedAddress(const QString& text)
{
    QString address = text.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

// Both addresses are checked before either is stored, so a refusal leaves the settings alone and
// the typed key still in its field. True means the addresses were stored; the outcome for the key
// may come later.
bool ResultsServiceSettings::save()
{
    const QString service = cleanedAddress(serviceAddress_->text());
    const QString site = cleanedAddress(siteAddress_->text());
    // An empty address is accepted and clears the setting.
    if (!service.isEmpty() && !ResultsPublishing::uploadAddress(service)) {
        showStatus(localizedText(QStringLiteral("results_service_address_invalid")), true);
        return false;
    }
    // Strict mode refuses malformed text instead of repairing it. A bare name such as "live"
    // parses as a path with no host, so it is refused as well.
    const QUrl siteUrl(site, QUrl::StrictMode);
    if (!site.isEmpty()
        && (!siteUrl.isValid() || siteUrl.host().isEmpty()
            || (siteUrl.scheme() != QStringLiteral("https") && siteUrl.scheme() != QStringLiteral("http")))) {
        showStatus(localizedText(QStringLiteral("results_site_address_invalid")), true);
        return false;
    }
    ctx_.settings.setResultsServiceBaseURL(service);
    ctx_.settings.setPublicResultsSiteURL(site);
    // The fields now show the cleaned forms that were stored.
    serviceAddress_->setText(service);
    siteAddress_->setText(site);

    const QString key = key_->text().trimmed();
    // Taken out of the field as soon as it is read, so the key does not stay in the widget while
    // it is being stored.
    key_->clear();
    ResultsServiceKeySource* source = ctx_.host.publishing().keySource();
    if (key.isEmpty() || !source) {
        showStatus(localizedText(QStringLiteral("results_service_saved")), false);
        return true;
    }
    // Shown before the store is asked: an answer that came at once would otherwise be overwritten
    // by this interim message.
    showStatus(localizedText(QStringLiteral("results_service_saving_key")), false);
    source->storeKey(key, this, [this](bool persistent) {
        // A key held only for this run is shown in the error tint, though it is usable until the
        // program ends.
        showStatus(localizedText(persistent ? QStringLiteral("results_service_key_saved")
                                            : QStringLiteral("results_service_key_run_only")),
                   !persistent);
        refreshKeyState();
    });
    return true;
}

// Storing an empty key is how the key source is told to forget the kept one. Anything typed but
// not saved is dropped too.
void ResultsServiceSettings::removeKey()
{
    key_->clear();
    if (ResultsServiceKeySource* source = ctx_.host.publishing().keySource()) {
        source->storeKey(QString(), this, [this](bool) {
            showStatus(localizedText(QStringLiteral("results_service_key_removed")), false);
            refreshKeyState();
        });
    }
}

// Only whether the key is empty is used here; its text goes into no widget. Until the source
// answers, the previous placeholder and button state stand.
void ResultsServiceSettings::refreshKeyState()
{
    ResultsServiceKeySource* source = ctx_.host.publishing().keySource();
    if (!source) {
        hasKey_ = false;
        key_->setPlaceholderText(localizedText(QStringLiteral("results_service_key_placeholder")));
        removeKey_->setEnabled(false);
        return;
    }
    source->fetchKey(this, [this](const QString& key) {
        hasKey_ = !key.isEmpty();
        key_->setPlaceholderText(localizedText(hasKey_ ? QStringLiteral("results_service_key_kept_placeholder")
                                                       : QStringLiteral("results_service_key_placeholder")));
        removeKey_->setEnabled(hasKey_);
    });
}

void ResultsServiceSettings::showStatus(const QString& text, bool isError)
{
    status_->setText(text);
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(isError ? Tint::error : Tint::secondary).name()));
    status_->setVisible(!text.isEmpty());
}

// Asks whether the label itself was hidden, so a message can be read even while Settings is not on
// screen.
QString ResultsServiceSettings::statusText() const
{
    return status_->isHidden() ? QString() : status_->text();
}

} // namespace corvexa
