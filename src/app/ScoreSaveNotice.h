#pragma once
// The main window's word on scores that cannot be written to disk. While the
// host reports that the restore snapshot or the score journal cannot be
// written, an error notice says so and why ("Scores cannot be saved: …") and
// stays: closed by the director or replaced by another notice, it comes back
// at the next failed write. It goes once the failing writes succeed, which
// the host tries again by itself every few seconds while they fail.

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvexa {

class HostController;

class ScoreSaveNotice : public QObject {
    Q_OBJECT
public:
    ScoreSaveNotice(HostController& host, QObject* parent);

    // The notice's text for what the host reports; none while scores are saved.
    static std::optional<QString> textFor(const HostController& host);

private:
    void follow();

    HostController& host_;
    // The notice this posted, while it may still show.
    QUuid posted_;
};

} // namespace corvexa
