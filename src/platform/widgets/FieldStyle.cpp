/*
 * Gives the application's text fields their look and keeps a Latin face first in chosen fields'
 * fonts. Both apply overloads set a style sheet whose %1..%3 withColours fills from
 * LabeledTextField's colours, and addChevron draws its icon from the icon font. showLatinDigits
 * attaches a LatinDigitsKeeper, a child object named "latinDigits", to the field. The keeper
 * reorders the font's families at once and again on every later FontChange, using withFamilyFirst.
 * showsLatinDigits finds the keeper by that name, so a field gets at most one.
 */
#include "platform/widgets/FieldStyle.h"

#include "platform/style/IconFont.h"
#include "platform/widgets/LabeledTextField.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

namespace
{

// Logical side of the chevron; the pixmap is twice this at device pixel ratio 2, so 32×32 device
// pixels draw as 16×16.
constexpr int ChevronSide = 16;

// The colours of LabeledTextField in a style sheet: %1 the text, %2 idle
// lines and the text of a field that cannot be changed, %3 the tint.
QString withColours(const QString &sheet)
{
    // name() yields "#rrggbb", which style sheets accept; the three strings fill %1, %2 and %3 in
    // that order.
    return sheet.arg(LabeledTextField::veryDarkGrayColor().name(), LabeledTextField::darkGrayColor().name(),
        LabeledTextField::greenColor().name());
}

QIcon chevronIcon()
{
    QPixmap pixmap(ChevronSide * 2, ChevronSide * 2);
    // At ratio 2 the painter works in logical units, so the 16×16 rectangle below covers the whole
    // 32×32 pixmap.
    pixmap.setDevicePixelRatio(2);
    // A new QPixmap's contents are undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = IconFont::font(10);
    // Pixel size 12 in the 16 square leaves 2 px on each side, and it overrides the size
    // IconFont::font set.
    font.setPixelSize(ChevronSide - 4);
    painter.setFont(font);
    painter.setPen(LabeledTextField::darkGrayColor());
    painter.drawText(
        QRect(0, 0, ChevronSide, ChevronSide), Qt::AlignCenter, IconFont::glyph(QStringLiteral("fa-chevron-down")));
    // Painting must end before the pixmap goes into the icon.
    painter.end();
    return QIcon(pixmap);
}

// Puts the Latin face first in a field's font whenever the font changes.
class LatinDigitsKeeper : public QObject
{
public:
    // As the field's child the keeper is deleted with it, and its object name is what
    // showsLatinDigits looks for.
    explicit LatinDigitsKeeper(QWidget *field)
        : QObject(field)
    {
        setObjectName(QStringLiteral("latinDigits"));
        keep(field);
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            keep(static_cast<QWidget *>(watched));
        // Returning false lets the field still handle its font change.
        return false;
    }

private:
    // setFont below raises another FontChange; by then the Latin face is already first.
    static void keep(QWidget *field)
    {
        const QFont font = FieldStyle::withFamilyFirst(field->font(), FieldStyle::latinDigitsFamily());
        if (font == field->font())
            return; // also ends the font change that this makes
        field->setFont(font);
    }
};

} // namespace

QFont FieldStyle::withFamilyFirst(const QFont &font, const QString &family)
{
    // families() can be empty for a font given only a family name, so family() stands in.
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    // Removing first keeps the family from appearing twice: {"A", "Noto Sans"} becomes {"Noto
    // Sans", "A"}.
    families.removeAll(family);
    families.prepend(family);
    QFont first = font;
    first.setFamilies(families);
    return first;
}

QString FieldStyle::latinDigitsFamily()
{
    return QStringLiteral("Noto Sans");
}

void FieldStyle::showLatinDigits(QWidget *field)
{
    // A null field is ignored, and an existing keeper is not doubled.
    if (field && !showsLatinDigits(field))
        new LatinDigitsKeeper(field);
}

bool FieldStyle::showsLatinDigits(const QWidget *field)
{
    // Only direct children count, so a keeper on a widget inside the field does not.
    return field && field->findChild<QObject *>(QStringLiteral("latinDigits"), Qt::FindDirectChildrenOnly);
}

void FieldStyle::apply(QLineEdit *field)
{
    // Without the frame, the style sheet's bottom border is the only line drawn.
    field->setFrame(false);
    field->setMinimumHeight(26);
    // Filled white over the form's grey, so that an empty field still shows
    // where to type.
    field->setStyleSheet(withColours(QStringLiteral(
        "QLineEdit { border: none; border-bottom: 1px solid %2; border-top-left-radius: 4px;"
        " border-top-right-radius: 4px; background: white; color: %1; padding: 0px 6px;"
        " selection-background-color: %3; }"
        "QLineEdit:focus { border-bottom: 2px solid %3; }"
        "QLineEdit:disabled { color: %2; background: transparent; border-bottom: 1px dotted #bdbdbd; }")));
}

void FieldStyle::apply(QPlainTextEdit *field)
{
    field->setFrameShape(QFrame::NoFrame);
    field->setStyleSheet(withColours(QStringLiteral(
        "QPlainTextEdit { border: 1px solid %2; border-radius: 6px; background: white; color: %1; padding: 2px 4px;"
        " selection-background-color: %3; }"
        "QPlainTextEdit:focus { border: 2px solid %3; }"
        "QPlainTextEdit[readOnly=\"true\"] { color: %2; background: transparent; border: 1px dotted #bdbdbd; }")));
}

QAction *FieldStyle::addChevron(QLineEdit *field)
{
    // The action belongs to the field; its object name lets the chevron be found later.
    QAction *chevron = field->addAction(chevronIcon(), QLineEdit::TrailingPosition);
    chevron->setObjectName(QStringLiteral("chevron"));
    return chevron;
}
