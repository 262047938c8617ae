#pragma once
// The card of a lasting notice that asks the director which entries count:
// the notice's text, one click for the whole card ("count all from <device>",
// "keep all"), and the questions open of its device on its event, a few at a
// time, each with its line and its two choices. The rows are a window over
// the card's list model (ScoreQuestionListModel): a choice takes its row
// away and the next one moves up into it, the rows above and the place in
// the list stay, and a scroll bar (and "and N more") reaches the rest. What
// the card shows is bounded, however many are open.

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;

namespace corvexa {

class HostController;
class ScoreQuestionListModel;
struct LastingNotice;

class ScoreQuestionCard : public QWidget {
    Q_OBJECT
public:
    // At most this many questions are shown at once.
    static constexpr int kShownRows = 4;

    ScoreQuestionCard(HostController& host, const LastingNotice& notice, QWidget* parent = nullptr);

    ScoreQuestionListModel* model() const { return model_; }
    void setMessage(const QString& message);
    // The first question shown (its row in the model).
    int firstShown() const { return first_; }
    void showFrom(int row);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Row {
        QWidget* box = nullptr;
        QLabel* line = nullptr;
        QPushButton* take = nullptr;
        QPushButton* keep = nullptr;
    };
    void bind();
    void rowsRemoved(int first, int last);

    HostController& host_;
    ScoreQuestionListModel* model_;
    QLabel* message_;
    QLabel* more_;
    QScrollBar* scroll_;
    QList<Row> rows_;
    int first_ = 0;
};

} // namespace corvexa
