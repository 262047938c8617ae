#pragma once
// The reports center's kinds: "Templates", a grid of one card per report
// kind (at least 160 wide, as many columns as fit), and "Generate Report"
// at the bottom right. Pressing a card chooses its kind (a choice is never
// cleared); the button is enabled while the choice makes a complete job.

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <optional>

#include "ui/PrintPreviewState.h"

class QGridLayout;
class QPushButton;

namespace corvexa {

// One report kind's card: its symbol over its title, filled with the
// accent colour when chosen.
class ReportTemplateCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit ReportTemplateCard(ReportTemplate kind, QWidget* parent = nullptr);
    ReportTemplate kind() const { return kind_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReportTemplate kind_;
};

class ReportTemplatePanel : public QWidget {
    Q_OBJECT

public:
    explicit ReportTemplatePanel(QWidget* parent = nullptr);

    std::optional<ReportTemplate> selectedTemplate() const { return selected_; }
    void setSelectedTemplate(ReportTemplate kind);
    void setCanGenerate(bool canGenerate);

    QPushButton* generateButton() const { return generate_; }
    ReportTemplateCard* card(ReportTemplate kind) const;
    // Columns of the grid at the current width.
    int columnCount() const { return columns_; }

Q_SIGNALS:
    void selectedTemplateChanged();
    // Generate Report was pressed.
    void generateRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCards();

    std::optional<ReportTemplate> selected_;
    QList<ReportTemplateCard*> cards_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    QPushButton* generate_;
    int columns_ = 0;
};

} // namespace corvexa
