/*
 * Builds a one-line field by hand from three children: a frameless QLineEdit, a placeholder label
 * that slides between the text line and a band above it, and an error label beneath. Geometry
 * stacks top to bottom as raisedHeight, editHeight and errorHeight; sizeHint adds the three and
 * layoutChildren places the children in that order. One QVariantAnimation drives m_progress
 * between 0 and 1, and each step blends the placeholder's font size and rectangle in
 * layoutPlaceholder. Focus and font changes reach the field through an event filter on the edit,
 * and text changes through its signals; each re-runs updatePlaceholderState, applyColors or
 * layoutChildren so placement, palette and underline stay in step.
 */
#include "platform/widgets/LabeledTextField.h"

#include "platform/style/SiteText.h"
#include "platform/widgets/FieldStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVariantAnimation>

namespace
{

// Shared by the placeholder's move and the error line's fade-in.
constexpr int AnimationMs = 180;
// The raised placeholder's font is 0.8 of the full one, so a 15 pt placeholder rises to 12 pt.
constexpr qreal RaisedScale = 0.8;
// Added to the edit font's line height to give the text line its height, which is never below
// MinimumEditHeight.
constexpr int EditPadding = 12;
constexpr int MinimumEditHeight = 32;
// Used as the edit's side text margins; the placeholder rectangles are inset by twice this on each
// side, and the error label by this once.
constexpr int SidePadding = 4;
constexpr int MinimumWidth = 80;

// Linear blend where progress 0 gives from and 1 gives to; lerp(15, 12, 0.5) is 13.5.
qreal lerp(qreal from, qreal to, qreal progress)
{
    return from + (to - from) * progress;
}

// Blends each of x, y, width and height separately and rounds each one to whole pixels.
QRect lerpRect(const QRect &from, const QRect &to, qreal progress)
{
    return QRect(qRound(lerp(from.x(), to.x(), progress)), qRound(lerp(from.y(), to.y(), progress)),
        qRound(lerp(from.width(), to.width(), progress)), qRound(lerp(from.height(), to.height(), progress)));
}

// Scales whichever size the font carries: a point size when one is set, else a pixel size kept at
// least 1 (10 px at 0.8 becomes 8 px). A font with neither size is returned unchanged.
QFont scaledFont(QFont font, qreal scale)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * scale)));
    return font;
}

// Digits of the Latin, Persian and Arabic-Indic sets.
const QString Digits = QStringLiteral("0-9\u06F0-\u06F9\u0660-\u0669");

// Number accepts only digits from the three sets, and Phone also accepts plus, star, hash,
// parentheses, space and hyphen. The star quantifier lets empty text pass, so the field can be
// cleared. Every other kind gets nullptr, which leaves any text accepted.
QValidator *validatorFor(LabeledTextField::KeyboardType type, QObject *parent)
{
    switch (type) {
    case LabeledTextField::KeyboardType::Number:
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%1]*").arg(Digits)), parent);
    case LabeledTextField::KeyboardType::Phone:
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%1+*#() -]*").arg(Digits)), parent);
    case LabeledTextField::KeyboardType::Default:
    case LabeledTextField::KeyboardType::Email:
    case LabeledTextField::KeyboardType::Url:
        break;
    }
    return nullptr;
}

// Maps each kind to hints for on-screen keyboards; Email and Url also turn off auto-capitalisation
// and prediction, and Default asks for nothing.
Qt::InputMethodHints hintsFor(LabeledTextField::KeyboardType type)
{
    switch (type) {
    case LabeledTextField::KeyboardType::Email:
        return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    case LabeledTextField::KeyboardType::Number:
        return Qt::ImhDigitsOnly;
    case LabeledTextField::KeyboardType::Phone:
        return Qt::ImhDialableCharactersOnly;
    case LabeledTextField::KeyboardType::Url:
        return Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    case LabeledTextField::KeyboardType::Default:
        break;
    }
    return Qt::ImhNone;
}

} // namespace

QColor LabeledTextField::greenColor()
{
    return QColor(0x2E, 0xB8, 0x72);
}

QColor LabeledTextField::veryDarkGrayColor()
{
    return QColor(0x21, 0x21, 0x21);
}

QColor LabeledTextField::darkGrayColor()
{
    return QColor(0x75, 0x75, 0x75);
}

QColor LabeledTextField::errorColor()
{
    return QColor(0xD3, 0x2F, 0x2F);
}

LabeledTextField::~LabeledTextField()
{
    // A focused edit loses its focus as the field goes and tells of it
    // (editingFinished): not to a field half destroyed.
    m_edit->removeEventFilter(this);
    m_edit->disconnect(this);
}

// The three children exist before the first applyColors and layoutChildren, because both read all
// of them. The placeholder stays hidden until setPlaceholder gives it text.
LabeledTextField::LabeledTextField(QWidget *parent)
    : QWidget(parent)
    , m_tintColor(greenColor())
    , m_textColor(veryDarkGrayColor())
    , m_placeholderColor(darkGrayColor())
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setFrame(false);
    m_edit->setTextMargins(SidePadding, 0, SidePadding, 0);
    // Through this filter the field sees the edit's focus and font changes; see eventFilter.
    m_edit->installEventFilter(this);

    m_placeholderLabel = SiteText::label(this);
    m_placeholderLabel->setObjectName(QStringLiteral("placeholder"));
    // Clicks fall through the placeholder to the edit, which the placeholder overlaps while
    // lowered.
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholderLabel->hide();

    m_errorLabel = SiteText::label(this);
    m_errorLabel->setObjectName(QStringLiteral("error"));
    m_errorLabel->hide();

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(AnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the progress and repositions the placeholder; colours are set
    // once at the start of a move, not on each step.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        layoutPlaceholder();
    });

    // Going from empty to non-empty or back can move the placeholder, so its state is checked
    // again before the text is passed on.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        updatePlaceholderState(true);
        emit textChanged(text);
    });
    connect(m_edit, &QLineEdit::editingFinished, this, &LabeledTextField::editingFinished);
    connect(m_edit, &QLineEdit::returnPressed, this, &LabeledTextField::returnPressed);

    // Focus given to the field goes to the edit, and its FocusIn then reaches eventFilter.
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyColors();
    layoutChildren();
}

QString LabeledTextField::text() const
{
    return m_edit->text();
}

void LabeledTextField::setText(const QString &text)
{
    m_edit->setText(text);
}

QString LabeledTextField::placeholder() const
{
    return m_placeholder;
}

// An empty text hides the label. The accessible name follows the placeholder so assistive tools
// read the field's purpose.
void LabeledTextField::setPlaceholder(const QString &text)
{
    m_placeholder = text;
    m_placeholderLabel->setText(text);
    m_placeholderLabel->setVisible(!text.isEmpty());
    m_edit->setAccessibleName(text);
    layoutPlaceholder();
}

// Colours are applied before setPlaceholder repositions the label with the new font.
// updateGeometry and layoutChildren follow because the raised band's height depends on that font.
void LabeledTextField::setAttributedPlaceholder(const QString &text, const QColor &color, const QFont &font)
{
    m_placeholderColor = color;
    m_placeholderFont = font;
    m_placeholderFontSet = true;
    applyColors();
    setPlaceholder(text);
    updateGeometry();
    layoutChildren();
}

// An equal message returns early, so a repeated error neither restarts the fade nor redoes the
// layout. Only a change from no message to some message fades in; one message replaced by another
// swaps at once. errorHeight changes with the message, so geometry, children and the underline are
// redone.
void LabeledTextField::setErrorMessage(const QString &message)
{
    if (message == m_errorLabel->text())
        return;
    const bool appearing = m_errorLabel->text().isEmpty() && !message.isEmpty();
    m_errorLabel->setText(message);
    m_errorLabel->setVisible(!message.isEmpty());
    if (appearing)
        fadeInError();
    applyColors();
    updateGeometry();
    layoutChildren();
    update();
}

// The effect starts fully transparent and the animation raises its opacity to 1. When the
// animation finishes, the effect is taken off the label so the label paints without it.
void LabeledTextField::fadeInError()
{
    // A new error line fades in; a cleared one goes at once.
    auto *effect = new QGraphicsOpacityEffect(m_errorLabel);
    effect->setOpacity(0);
    m_errorLabel->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(AnimationMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, m_errorLabel,
        [label = m_errorLabel]() { label->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QString LabeledTextField::errorMessage() const
{
    return m_errorLabel->text();
}

void LabeledTextField::setTintColor(const QColor &color)
{
    m_tintColor = color;
    applyColors();
}

void LabeledTextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyColors();
}

void LabeledTextField::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    applyColors();
}

void LabeledTextField::setPlaceholderFont(const QFont &font)
{
    m_placeholderFont = font;
    m_placeholderFontSet = true;
    updateGeometry();
    layoutChildren();
}

void LabeledTextField::setTextFont(const QFont &font)
{
    m_edit->setFont(font);
}

void LabeledTextField::setPlaceholderAnimatedOnFocus(bool animated)
{
    m_animatedOnFocus = animated;
    updatePlaceholderState(false);
}

// A password mode turns Latin digits on; switching to another mode later does not turn them off.
void LabeledTextField::setEchoMode(QLineEdit::EchoMode mode)
{
    m_edit->setEchoMode(mode);
    if (mode == QLineEdit::Password || mode == QLineEdit::PasswordEchoOnEdit)
        FieldStyle::showLatinDigits(m_edit); // the site reads it as typed
}

QLineEdit::EchoMode LabeledTextField::echoMode() const
{
    return m_edit->echoMode();
}

// Only the horizontal part of the argument is kept, and vertical centring is always added. Left or
// right gets AlignAbsolute, so a right-to-left layout does not mirror it. The placeholder picks up
// the edit's new alignment in layoutPlaceholder.
void LabeledTextField::setAlignment(Qt::Alignment alignment)
{
    Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & (Qt::AlignLeft | Qt::AlignRight))
        horizontal |= Qt::AlignAbsolute;
    m_edit->setAlignment(horizontal | Qt::AlignVCenter);
    m_errorLabel->setAlignment(horizontal | Qt::AlignVCenter);
    layoutPlaceholder();
}

Qt::Alignment LabeledTextField::alignment() const
{
    return m_edit->alignment();
}

// The old validator is taken before the new one replaces it and is deleted only afterwards.
// Default, Email and Url install no validator.
void LabeledTextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    m_edit->setInputMethodHints(hintsFor(type));
    QValidator *old = const_cast<QValidator *>(m_edit->validator());
    m_edit->setValidator(validatorFor(type, m_edit));
    delete old;
    if (type != KeyboardType::Default)
        FieldStyle::showLatinDigits(m_edit); // an address or a number the site reads in Latin
}

// Height stacks the raised band, the text line and the error row, which is zero without an error,
// so the field grows while an error shows. Width is at least MinimumWidth.
QSize LabeledTextField::sizeHint() const
{
    const int width = qMax(MinimumWidth, m_edit->sizeHint().width());
    return QSize(width, raisedHeight() + editHeight() + errorHeight());
}

QSize LabeledTextField::minimumSizeHint() const
{
    return QSize(MinimumWidth, sizeHint().height());
}

// Only the edit's events are examined, and none is consumed: the base filter's answer is returned.
// Focus in or out can move the placeholder, change its colour and the underline's look. A font
// change on the edit alters editHeight.
bool LabeledTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            updatePlaceholderState(true);
            applyColors();
            update();
            break;
        case QEvent::FontChange:
            updateGeometry();
            layoutChildren();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LabeledTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void LabeledTextField::paintEvent(QPaintEvent *)
{
    // The underline: thin and grey while idle, thicker in the tint colour
    // while focused, red while an error is shown.
    QPainter painter(this);
    const QRect edit = editRect();
    const bool focused = m_edit->hasFocus();
    const int thickness = focused || !errorMessage().isEmpty() ? 2 : 1;
    QColor color = focused ? m_tintColor : m_placeholderColor;
    if (!errorMessage().isEmpty())
        color = errorColor();
    // The underline fills the last rows of the text line, which the edit leaves free by stopping
    // two pixels short. With raisedHeight 20 and editHeight 32 the line ends at y 51, so a
    // thickness of 2 fills rows 50 and 51.
    painter.fillRect(QRect(0, edit.bottom() + 1 - thickness, width(), thickness), color);
}

// A change of the field's own font or direction can change the raised font and the band heights,
// so geometry and children are redone.
void LabeledTextField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange) {
        updateGeometry();
        layoutChildren();
    }
}

// Uses the placeholder font set by setPlaceholderFont or setAttributedPlaceholder, else the
// widget's own font, scaled by RaisedScale.
QFont LabeledTextField::raisedFont() const
{
    return scaledFont(m_placeholderFontSet ? m_placeholderFont : font(), RaisedScale);
}

// The band above the text line for the raised placeholder, two pixels taller than its line height;
// the band is kept even when there is no placeholder.
int LabeledTextField::raisedHeight() const
{
    return QFontMetrics(raisedFont()).height() + 2;
}

// A 20-pixel font line plus 12 gives 32; an 18-pixel line would give 30 and is held at 32.
int LabeledTextField::editHeight() const
{
    return qMax(MinimumEditHeight, QFontMetrics(m_edit->font()).height() + EditPadding);
}

// Zero collapses the error row, which is why setErrorMessage calls updateGeometry.
int LabeledTextField::errorHeight() const
{
    if (errorMessage().isEmpty())
        return 0;
    return QFontMetrics(m_errorLabel->font()).height() + 4;
}

QRect LabeledTextField::editRect() const
{
    return QRect(0, raisedHeight(), width(), editHeight());
}

QRect LabeledTextField::loweredPlaceholderRect() const
{
    // The lowered place is the text line inset by twice SidePadding on each side and trimmed two
    // pixels at the bottom, the same two pixels the edit leaves for the underline.
    return editRect().adjusted(SidePadding * 2, 0, -SidePadding * 2, -2);
}

QRect LabeledTextField::raisedPlaceholderRect() const
{
    // The raised place spans the top band, with the same side insets as the lowered place.
    return QRect(SidePadding * 2, 0, width() - SidePadding * 4, raisedHeight());
}

// Text always raises the placeholder; focus raises it only while animation on focus is on.
bool LabeledTextField::wantsRaised() const
{
    if (!m_edit->text().isEmpty())
        return true;
    return m_animatedOnFocus && m_edit->hasFocus();
}

// Returns early only when the target is unchanged and no move is running. Otherwise a running move
// is stopped and a new one starts from the current progress, so reversing mid-move continues from
// where the label is. Without animation, or while hidden, progress jumps straight to 0 or 1.
// applyColors runs at the start of the move, when m_raised already holds the target.
void LabeledTextField::updatePlaceholderState(bool animate)
{
    const bool raised = wantsRaised();
    if (raised == m_raised && m_animation->state() != QAbstractAnimation::Running)
        return;
    m_raised = raised;
    m_animation->stop();
    const qreal target = raised ? 1.0 : 0.0;
    if (!animate || !isVisible()) {
        m_progress = target;
        layoutPlaceholder();
        applyColors();
        return;
    }
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
    applyColors();
}

void LabeledTextField::layoutPlaceholder()
{
    const QFont full = m_placeholderFontSet ? m_placeholderFont : font();
    QFont current = full;
    if (full.pointSizeF() > 0)
        current.setPointSizeF(lerp(full.pointSizeF(), raisedFont().pointSizeF(), m_progress));
    else if (full.pixelSize() > 0)
        current.setPixelSize(qMax(1, qRound(lerp(full.pixelSize(), raisedFont().pixelSize(), m_progress))));
    m_placeholderLabel->setFont(current);
    m_placeholderLabel->setAlignment(placeholderAlignment());
    m_placeholderLabel->setGeometry(lerpRect(loweredPlaceholderRect(), raisedPlaceholderRect(), m_progress));
    m_placeholderLabel->raise();
}

// The edit stops two pixels short of the line's bottom to leave the underline free, and the error
// row starts right under the text line.
void LabeledTextField::layoutChildren()
{
    m_edit->setGeometry(editRect().adjusted(0, 0, 0, -2));
    const int errorTop = editRect().bottom() + 1;
    m_errorLabel->setGeometry(SidePadding, errorTop, width() - SidePadding * 2, errorHeight());
    layoutPlaceholder();
}

// The edit's base is transparent, so the underline and whatever is behind the field show through;
// the error label always takes errorColor.
void LabeledTextField::applyColors()
{
    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::Text, m_textColor);
    editPalette.setColor(QPalette::Highlight, m_tintColor);
    editPalette.setColor(QPalette::HighlightedText, Qt::white);
    editPalette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(editPalette);

    // The raised placeholder takes the tint colour while the field is
    // focused, the error colour while an error is shown.
    QColor placeholder = m_placeholderColor;
    if (m_raised && m_edit->hasFocus())
        placeholder = m_tintColor;
    if (!errorMessage().isEmpty() && m_raised)
        placeholder = errorColor();
    QPalette labelPalette = m_placeholderLabel->palette();
    labelPalette.setColor(QPalette::WindowText, placeholder);
    m_placeholderLabel->setPalette(labelPalette);

    QPalette errorPalette = m_errorLabel->palette();
    errorPalette.setColor(QPalette::WindowText, errorColor());
    m_errorLabel->setPalette(errorPalette);
}

// Follows the edit's horizontal alignment, AlignAbsolute included, so the placeholder sits on the
// same side as the text.
Qt::Alignment LabeledTextField::placeholderAlignment() const
{
    return (m_edit->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}
