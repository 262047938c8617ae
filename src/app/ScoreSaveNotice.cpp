/*
 * Mirrors the host's score-save failure into its system notice. Each change signal runs follow(),
 * which compares the notice now showing with the id kept in posted_, so that it replaces or
 * removes its own notice and leaves another's in place when the failure ends.
 */
#include "app/ScoreSaveNotice.h"

#include "host/HostController.h"
#include "host/NoticeKind.h"
#include "model/Texts.h"

namespace corvexa {

ScoreSaveNotice::ScoreSaveNotice(HostController& host, QObject* parent)
    : QObject(parent)
    , host_(host)
{
    connect(&host_, &HostController::scoreSaveFailureChanged, this, &ScoreSaveNotice::follow);
    // Picks up a failure reported before this object was connected.
    follow();
}

std::optional<QString> ScoreSaveNotice::textFor(const HostController& host)
{
    const std::optional<QString> failure = host.scoreSaveFailure();
    if (!failure)
        return std::nullopt;
    return localizedText(QStringLiteral("scores_cannot_be_saved")).arg(*failure);
}

void ScoreSaveNotice::follow()
{
    const std::optional<QString> text = textFor(host_);
    const std::optional<BroadcastBanner>& shown = host_.systemNotice();
    const bool ours = !posted_.isNull() && shown && shown->id == posted_;
    if (!text) {
        if (ours)
            host_.setSystemNotice(std::nullopt);
        posted_ = QUuid();
        return;
    }
    // The same failure reported again leaves the notice as it is; a new reason, or a notice that
    // was closed or replaced, leads to a new post.
    if (ours && shown->message == *text)
        return;
    host_.postSystemNotice(*text, NoticeKind::error, HostController::kNoticeStays);
    posted_ = host_.systemNotice() ? host_.systemNotice()->id : QUuid();
}

} // namespace corvexa
