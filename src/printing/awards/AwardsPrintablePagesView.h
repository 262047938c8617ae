#pragma once
// The award pages on screen: every page of the split, centred one under
// the other 24 points apart, each a white A4 page with rounded corners and
// a soft shadow. With no divisions it shows one page saying "No awards
// available".

#include <QList>
#include <QWidget>

#include "printing/AwardPageSplit.h"

namespace corvexa {

namespace pages {
class AwardsPrintableSinglePage;
}

class AwardsPrintablePagesView : public QWidget {
    Q_OBJECT

public:
    AwardsPrintablePagesView(QString title, AwardDivisions divisions, QWidget* parent = nullptr);

    // The on-screen split: the printed split (so the preview shows the pages
    // as they print), or one page without divisions when that is empty.
    static QList<AwardPage> pages(const AwardDivisions& divisions);

    // The page widgets, in order.
    QList<pages::AwardsPrintableSinglePage*> pageViews() const { return pages_; }

private:
    QList<pages::AwardsPrintableSinglePage*> pages_;
};

} // namespace corvexa
