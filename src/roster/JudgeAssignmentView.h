#pragma once
// The dashboard's judges panel: a summary of each scoring event, two a line,
// with the number of online devices that hold one of its two judge places
// (or take a free one with their first score) out of the two every final
// needs, "1 of 2 judges" (orange until both are there), then every judge device the
// host knows as a card (with the place it holds) in a grid that fits as many
// 190-point columns as the width allows, with "No judges connected" while
// there is none; under them, for as long as the link takes devices, what a
// judge needs to join (the join code, the host's address and port). From a
// card the director assigns the device to an event, renames it
// (JudgeRenameSheet) or removes it, online or not; each is a host controller
// operation, and the panel redraws from the host's lists.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "model/ConnectedJudge.h"
#include "roster/JudgeDeviceCard.h"

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace corvexa {

class ConnectivityMonitor;
class HostController;
class JudgeDeviceCard;
class JudgeRenameSheet;

class JudgeAssignmentView : public QWidget {
    Q_OBJECT
public:
    explicit JudgeAssignmentView(HostController& host, QWidget* parent = nullptr);
    ~JudgeAssignmentView() override;

    // The device whose rename sheet is open.
    const std::optional<ConnectedJudge>& renamingJudge() const { return renamingJudge_; }
    JudgeRenameSheet* renameSheet() const;

    void assignEvent(const ConnectedJudge& judge, EventType event);
    void startRenaming(const ConnectedJudge& judge);
    void renameJudge(const ConnectedJudge& judge, const QString& name);
    void removeJudge(const ConnectedJudge& judge);

    QList<JudgeDeviceCard*> cards() const { return cards_; }
    // The summary rows' count texts, by event, in order.
    QList<QLabel*> summaryCounts() const { return summaryCounts_; }
    int columnCount() const { return columns_; }

    static constexpr int kMinimumColumnWidth = 190;
    static constexpr int kColumnSpacing = 12;

    // The join code and address, shown while the link takes devices.
    QWidget* joinDetails() const { return joinDetails_; }
    QLabel* joinCodeLabel() const { return joinCode_; }
    QLabel* joinAddressLabel() const { return joinAddress_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void placeCards();
    // The cards' box keeps room for the counts and two rows of cards (one
    // when there is one), whatever else the window shows: the rest scroll.
    void keepRowsInView();
    void closeRenameSheet();
    void refreshJoinDetails();
    std::optional<ConnectedJudge> findJudge(const QUuid& id) const;
    // The scoring event the device is on (the first of its events), none
    // for a device on no event or without a code.
    std::optional<EventType> judgedEvent(const ConnectedJudge& judge) const;
    // What the device's card says of its place on that event.
    std::optional<JudgeDeviceLook::Place> placeOf(const ConnectedJudge& judge) const;

    HostController& host_;
    std::optional<ConnectedJudge> renamingJudge_;
    QPointer<JudgeRenameSheet> renameSheet_;
    bool refreshQueued_ = false;
    int columns_ = 1;

    QGridLayout* summary_;
    QScrollArea* scroll_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    QWidget* emptyState_;
    QWidget* joinDetails_ = nullptr;
    QLabel* joinCode_ = nullptr;
    QLabel* joinAddress_ = nullptr;
    ConnectivityMonitor* connectivity_ = nullptr;
    QList<JudgeDeviceCard*> cards_;
    QList<QLabel*> summaryCounts_;
    QList<EventType> summaryEvents_; // the events the summary rows were made for
};

} // namespace corvexa
