#pragma once
// The "Results service" group of the host settings: the results service's
// base address, the public results site's address and the service key.
//
// The addresses are host settings; the key goes to the desktop keychain
// through the host's key source. The key is typed into a password field and
// never shown back: the field stays empty, and its placeholder tells whether
// a key is kept. "Save" checks the addresses (the service must be https;
// plain http only on this computer) and stores what was entered; an empty
// key field leaves the kept key as it is, "Remove Key" forgets it.

#include <QWidget>

#include "ui/AppContext.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvexa {

class ResultsServiceSettings : public QWidget {
    Q_OBJECT
public:
    explicit ResultsServiceSettings(AppContext& context, QWidget* parent = nullptr);

    // Checks and stores the fields; false (with the reason shown) when an
    // address is refused, and then nothing is stored.
    bool save();
    void removeKey();

    // The line under the fields: what was saved, or why not.
    QString statusText() const;
    bool hasKey() const { return hasKey_; }

    // An address without white space around it or slashes at its end.
    static QString cleanedAddress(const QString& text);

private:
    void refreshKeyState();
    void showStatus(const QString& text, bool isError);

    AppContext& ctx_;
    QLineEdit* serviceAddress_;
    QLineEdit* siteAddress_;
    QLineEdit* key_;
    QPushButton* save_;
    QPushButton* removeKey_;
    QLabel* status_;
    bool hasKey_ = false;
};

} // namespace corvexa
