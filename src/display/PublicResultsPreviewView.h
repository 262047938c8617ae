#pragma once
// The public results preview: the public results document as it would be
// published, one event at a time, with the publish button. It shows the
// document built when the sheet opened (and again after each successful
// publish), not a live one.
//
// The header tells whether the current meet has a published copy: the button
// reads "update_live" once a local copy exists, else "publish". The badge
// claims publication only once the results service has accepted an upload of
// the current slug in this run ("updated" when the meet was online before
// that publish); a local copy without that reads
// "saved_locally", and a failed or refused upload shows its failure until
// the next publish of the meet starts.

#include <QWidget>

#include <optional>

#include "model/EventType.h"
#include "model/MeetPublicPayload.h"
#include "ui/AppContext.h"
#include "ui/RecordTableModel.h"

class QLabel;
class QPushButton;
class QHBoxLayout;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace corvexa {

class PublicResultsPreviewView : public QWidget {
    Q_OBJECT
public:
    enum class Badge { none, savedLocally, published, updated, failed };

    explicit PublicResultsPreviewView(AppContext& context, QWidget* parent = nullptr);

    // Rebuilds the document and chooses the event to show: the all-around
    // block when there is one, else the first block.
    void loadPayload();
    // The publish button's action.
    void publishOrUpdate();
    // Shows the block of `event` (a chip's action).
    void selectEvent(EventType event);

    // A file named after the current meet's slug exists in the published folder.
    bool hasPublishedCopy() const;
    // This meet's results are online already: the service accepted an upload
    // of it in this run, or (no upload of it yet in this run) a published
    // copy exists. A publish then reads as an update, in any sheet.
    bool wasPublishedOnline() const;

    const std::optional<MeetPublicPayload>& payload() const { return payload_; }
    EventType selectedEvent() const { return selectedEvent_; }
    bool hasEverPublished() const { return hasEverPublished_; }
    bool wasUpdated() const { return wasUpdated_; }
    Badge badge() const;
    QString badgeText() const;
    QString publishButtonText() const;
    // The rows of the selected block as the table shows them.
    const RecordTableModel<PublicResultRow>& tableModel() const { return *table_; }

    // A row's score as the table shows it: three decimals, or a dash.
    static QString scoreText(const std::optional<double>& score);
    // The generation time as the header shows it.
    static QString formattedTime(Date date);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader(QHBoxLayout* row);
    void refreshHeader();
    void refreshChips();
    void refreshSection();
    void scheduleHeaderRefresh();
    void dismiss();

    AppContext& ctx_;
    bool hasEverPublished_ = false;
    bool wasUpdated_ = false;
    // A publish asked for here has not told its outcome yet.
    bool awaitingPublish_ = false;
    std::optional<MeetPublicPayload> payload_;
    EventType selectedEvent_ = EventType::floor;
    bool loadedOnShow_ = false;
    bool headerRefreshPending_ = false;

    QLabel* title_ = nullptr;
    QLabel* location_ = nullptr;
    QLabel* updated_ = nullptr;
    QLabel* badge_ = nullptr;
    QPushButton* publish_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* chipRow_ = nullptr;
    QHBoxLayout* chipLayout_ = nullptr;
    QStackedWidget* section_ = nullptr;
    QLabel* sectionIcon_ = nullptr;
    QLabel* sectionTitle_ = nullptr;
    QLabel* sectionText_ = nullptr;
    RecordTableModel<PublicResultRow>* table_ = nullptr;
    QTableView* tableView_ = nullptr;
};

} // namespace corvexa
