#pragma once
// One printed A4 page of team awards: "Team Awards — Level <level>" in bold,
// a divider, then each team of the page with its place (continuing from
// page to page), club and total, and its three athletes with their scores.

#include <QList>
#include <QString>

#include "model/TeamAwardEntry.h"
#include "printing/pages/PrintedPage.h"

namespace corvexa {

class TeamAwardsPrintPage : public pages::PrintedPage {
    Q_OBJECT
public:
    // `firstPlace` is the list position of the page's first team.
    TeamAwardsPrintPage(const QString& level, const QList<TeamAwardEntry>& entries, qsizetype firstPlace,
                        QWidget* parent = nullptr);

    // "Team Awards — Level <level>".
    static QString pageTitle(const QString& level);

protected:
    void paintContent(QPainter& painter) const override;

private:
    QString level_;
    QList<TeamAwardEntry> entries_;
    qsizetype firstPlace_;
};

} // namespace corvexa
