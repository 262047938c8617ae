/*
 * Fits text into a label or button by showing a shortened copy and keeping the whole text in a
 * dynamic property of the widget. keepElided() stores the text, frees the width and elides once;
 * ElisionKeeper, an event filter, elides again on a resize or font change, starting from the
 * stored text so that a widened widget gets its letters back.
 */
#include "ui/ElidedText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

#include <algorithm>

namespace corvexa {
namespace {

const char* const kFullText = "elidedFullText";

class ElisionKeeper : public QObject {
public:
    explicit ElisionKeeper(QWidget* widget)
        : QObject(widget)
    {
        setObjectName(QStringLiteral("elision-keeper"));
        widget->installEventFilter(this);
    }

    static void apply(QWidget* widget)
    {
        const QString text = fullText(widget);
        const QFontMetrics metrics(widget->font());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A negative indent is QLabel's automatic one and counts as 0: 200 pixels inside,
            // margin 4 and indent -1 leave 192.
            const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
            const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, room));
            label->setText(shown);
            label->setToolTip(shown == text ? QString() : text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // What the button draws around its text, measured with the text it has now.
            const int chrome = button->sizeHint().width() - metrics.horizontalAdvance(button->text());
            // With a size hint of 100 and text 60 wide the chrome is 40, so a button 90 wide has
            // 50 for text.
            const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, button->width() - chrome));
            button->setText(shown);
            button->setToolTip(shown == text ? QString() : text);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            apply(static_cast<QWidget*>(watched));
        // The widget still handles the event itself.
        return false;
    }
};

void keepElided(QWidget* widget, const QString& text)
{
    widget->setProperty(kFullText, text);
    QSizePolicy policy = widget->sizePolicy();
    // Ignored keeps the layout from going by the size hint, which changes with the shortened text.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    widget->setSizePolicy(policy);
    if (!widget->findChild<ElisionKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        new ElisionKeeper(widget);
    ElisionKeeper::apply(widget);
}

} // namespace

void setElidedText(QLabel* label, const QString& text)
{
    label->setWordWrap(false);
    keepElided(label, text);
}

void setElidedText(QAbstractButton* button, const QString& text)
{
    keepElided(button, text);
}

QString fullText(const QWidget* widget)
{
    return widget->property(kFullText).toString();
}

} // namespace corvexa
