#pragma once
// The judge's sheet for correcting one of their own scores: it shows the
// score's value now, takes a corrected value and a reason (both required),
// and hands them to its creator, who decides what to do with them. It sends
// nothing itself. Open it with open() (window-modal); it follows the
// session's scores while it is open.
//
// The corrected value must be one number as the C library reads it in the C
// locale ("." as the decimal point), with nothing before or after it; a text
// that does not read, or reads as not-a-number or an infinity, submits
// nothing and leaves the sheet open. No range check is made.

#include <QDialog>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/ScoreLog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace corvexa {

class JudgeSession;

class JudgeEditScoreView : public QDialog {
    Q_OBJECT
public:
    using SubmitCorrection = std::function<void(double correctedValue, const QString& reason)>;

    JudgeEditScoreView(const QUuid& scoreID, JudgeSession& session, SubmitCorrection onSubmitCorrection,
                       QWidget* parent = nullptr);

    const QUuid& scoreID() const { return scoreID_; }

    QString newValue() const;
    void setNewValue(const QString& text);
    QString reason() const;
    void setReason(const QString& text);

    // The first of the session's scores with the sheet's id, if any.
    std::optional<ScoreLog> score() const;

    // Reads a corrected value; none when the text is not one finite number.
    static std::optional<double> readCorrectedValue(const QString& text);

    // "Submit Correction": hands the value and the reason to the creator and
    // closes, when the value reads.
    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void updateSubmitEnabled();
    void prefill();

    QUuid scoreID_;
    JudgeSession& session_;
    SubmitCorrection onSubmitCorrection_;
    bool showsScore_ = false;

    QStackedLayout* pages_ = nullptr;
    QWidget* scorePage_ = nullptr;
    QLabel* notFound_ = nullptr;
    QLabel* current_ = nullptr;
    QLineEdit* newValue_ = nullptr;
    QLineEdit* reason_ = nullptr;
    QPushButton* submit_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace corvexa
