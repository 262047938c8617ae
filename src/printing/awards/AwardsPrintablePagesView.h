#pragma once
// The award pages on screen: every page of the split, centred one under
// the other 24 points apart, each a white A4 page with rounded corners and
// a soft shadow. With no divisions it shows one page saying "No awards
// available".

#include <QList>
#include <QWidget>

#include "printing/awards/AwardPages.h"

namespace corvexa {

class AwardsPrintableSinglePage;

class AwardsPrintablePagesView : public QWidget {
    Q_OBJECT

public:
    AwardsPrintablePagesView(QString title, AwardDivisions divisions, QWidget* parent = nullptr);

    // The on-screen split: the printed split, or one page without divisions
    // when that is empty.
    static QList<AwardPage> pages(const AwardDivisions& divisions);

    // The page widgets, in order.
    QList<AwardsPrintableSinglePage*> pageViews() const { return pages_; }

private:
    QList<AwardsPrintableSinglePage*> pages_;
};

} // namespace corvexa
