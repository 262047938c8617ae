#pragma once
// One printed A4 page of team awards: "Team Awards — Level <level>" in bold,
// a divider, then each team of the page with its place (in the whole list:
// it continues from page to page, equal totals sharing one), club and total,
// and its three athletes with their scores.

#include <QList>
#include <QString>

#include "model/TeamAwardEntry.h"
#include "printing/PageAssembly.h"
#include "printing/pages/PrintedPage.h"

namespace corvexa {

class TeamAwardsPrintPage : public pages::PrintedPage {
    Q_OBJECT
public:
    // `places`: each team's place in the whole list of the level.
    TeamAwardsPrintPage(const QString& level, const QList<TeamAwardEntry>& entries, const QList<int>& places,
                        QWidget* parent = nullptr);

    // "Team Awards — Level <level>".
    static QString pageTitle(const QString& level);
    // The page's teams; the place label, club and total of the i-th, and the
    // name and score of its k-th athlete, as the page prints them.
    qsizetype entryCount() const { return entries_.size(); }
    const QList<TeamAwardEntry>& entries() const { return entries_; }
    QString placeLabel(qsizetype i) const;
    QString totalLabel(qsizetype i) const;
    QString athleteName(qsizetype i, qsizetype k) const;
    QString athleteScoreLabel(qsizetype i, qsizetype k) const;

protected:
    void paintContent(QPainter& painter) const override;

private:
    QString level_;
    QList<TeamAwardEntry> entries_;
    QList<int> places_;
};

// The printed pages of a level's teams (teamPrintPages); no teams give no page.
PageList teamAwardPages(const QString& level, const QList<TeamAwardEntry>& entries);

} // namespace corvexa
