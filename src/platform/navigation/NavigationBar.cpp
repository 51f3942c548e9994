/*
 * Draws a navigation bar of fixed height from a NavigationItem: a centred, eliding title, optional
 * left and right buttons, and a back button. refresh copies the item, the shared
 * NavigationBarAppearance and the bar's own colours into the child widgets, and runs again
 * whenever the item or the shared appearance changes. layoutContents then places the children, but
 * only while the bar is visible. Taps on the left and right buttons go to the item's
 * BarButtonItems, and the back button emits backRequested.
 */
#include "platform/navigation/NavigationBar.h"

#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationBarAppearance.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

namespace
{

const QColor DefaultBarColor(0xF8, 0xF8, 0xF8);
const QColor DefaultTintColor(0x00, 0x7A, 0xFF);
const QColor DefaultTitleColor(Qt::black);
constexpr int EdgeMargin = 8;
constexpr int DefaultTitleSize = 17;
constexpr int DefaultButtonSize = 17;

constexpr int BackGlyphSize = 24;

// The title on one line, cut at its end with an ellipsis when it does not
// fit (the left side of a Persian title). text() keeps the whole title; the
// one drawn is a site's text (SiteText): an override in it reverses nothing.
class ElidingLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QString shownText() const
    {
        // The width is floored at 0 so that a contents rect narrower than nothing elides to an
        // empty string, not to garbage.
        return fontMetrics().elidedText(SiteText::isolated(text()), Qt::ElideRight, qMax(0, contentsRect().width()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // The text is always drawn on a single line, whatever the label's own flags say.
        painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
    }
};

QFont defaultFont(int size, bool bold)
{
    // Starts from the application's default font and changes only the size and weight.
    QFont f;
    f.setPointSize(size);
    f.setBold(bold);
    return f;
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
{
    // The edges are physical: the left item stays at the left.
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    setFixedHeight(Height);

    m_titleLabel = SiteText::label<ElidingLabel>(this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setLayoutDirection(Qt::RightToLeft);

    auto makeButton = [this]() {
        auto *b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        // Bar buttons are glyphs on the bar's own colour: no raised box on
        // hover, a light shade while pressed.
        b->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; padding: 0 6px; }"
                                        "QToolButton:pressed { background: rgba(255, 255, 255, 48); }"));
        b->hide();
        return b;
    };
    // All three buttons start hidden; refresh decides which ones show.
    m_leftButton = makeButton();
    m_rightButton = makeButton();
    m_backButton = makeButton();
    m_backButton->setText(backGlyph());

    // The item is looked up at click time, so a button item swapped on the NavigationItem is
    // triggered without reconnecting.
    connect(m_leftButton, &QToolButton::clicked, this, [this]() {
        if (m_item && m_item->leftBarButtonItem())
            m_item->leftBarButtonItem()->trigger();
    });
    connect(m_rightButton, &QToolButton::clicked, this, [this]() {
        if (m_item && m_item->rightBarButtonItem())
            m_item->rightBarButtonItem()->trigger();
    });
    connect(m_backButton, &QToolButton::clicked, this, &NavigationBar::backRequested);
    connect(&NavigationBarAppearance::shared(), &NavigationBarAppearance::changed, this, &NavigationBar::refresh);
    refresh();
}

void NavigationBar::setItem(NavigationItem *item, bool showsBack)
{
    // Drops every connection from the old item to this bar, so the old item's changes no longer
    // refresh a bar that does not show it.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    m_showsBack = showsBack;
    if (item)
        connect(item, &NavigationItem::changed, this, &NavigationBar::refresh);
    refresh();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTint = color;
    refresh();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tint = color;
    refresh();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
}

void NavigationBar::setTitleTextAttributes(const TextAttributes &attributes)
{
    m_titleAttributes = attributes;
    refresh();
}

QColor NavigationBar::effectiveTitleColor() const
{
    // The colour comes from the bar's own attributes first, then the shared appearance, then
    // black.
    if (m_titleAttributes.color)
        return *m_titleAttributes.color;
    if (const auto c = NavigationBarAppearance::shared().titleTextAttributes().color)
        return *c;
    return DefaultTitleColor;
}

QFont NavigationBar::effectiveTitleFont() const
{
    if (m_titleAttributes.font)
        return *m_titleAttributes.font;
    if (const auto f = NavigationBarAppearance::shared().titleTextAttributes().font)
        return *f;
    return defaultFont(DefaultTitleSize, true);
}

// The order for a button colour is the item's text attributes, the shared bar-button attributes,
// the item's tint, the bar's tint, then the default tint. The shared attributes therefore outrank
// an item's tint.
QColor NavigationBar::effectiveButtonColor(const BarButtonItem *item) const
{
    if (item) {
        if (const auto c = item->titleTextAttributes().color)
            return *c;
    }
    if (const auto c = NavigationBarAppearance::shared().barButtonTextAttributes().color)
        return *c;
    if (item && item->tintColor().isValid())
        return item->tintColor();
    return m_tint.isValid() ? m_tint : DefaultTintColor;
}

QFont NavigationBar::effectiveButtonFont(const BarButtonItem *item) const
{
    // Fonts have no tint steps: the item's attributes, then the shared attributes, then a regular
    // 17-point font.
    if (item) {
        if (const auto f = item->titleTextAttributes().font)
            return *f;
    }
    if (const auto f = NavigationBarAppearance::shared().barButtonTextAttributes().font)
        return *f;
    return defaultFont(DefaultButtonSize, false);
}

void NavigationBar::styleButton(QToolButton *button, BarButtonItem *item)
{
    const QColor color = effectiveButtonColor(item);
    QPalette p = button->palette();
    // Both text roles get the colour, so it holds whichever one the style draws with.
    p.setColor(QPalette::ButtonText, color);
    p.setColor(QPalette::WindowText, color);
    button->setPalette(p);
    button->setFont(effectiveButtonFont(item));
}

void NavigationBar::refresh()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, m_barTint.isValid() ? m_barTint : DefaultBarColor);
    setPalette(p);

    // Title.
    m_titleLabel->setText(m_item ? m_item->title() : QString());
    m_titleLabel->setFont(effectiveTitleFont());
    QPalette tp = m_titleLabel->palette();
    tp.setColor(QPalette::WindowText, effectiveTitleColor());
    m_titleLabel->setPalette(tp);
    // The bar's own shadow wins. The shared offset is taken only together with the shared colour,
    // so the colour and offset always come from the same source.
    std::optional<QColor> shadow = m_titleAttributes.shadowColor;
    QPointF shadowOffset = m_titleAttributes.shadowOffset;
    if (!shadow) {
        const TextAttributes shared = NavigationBarAppearance::shared().titleTextAttributes();
        shadow = shared.shadowColor;
        shadowOffset = shared.shadowOffset;
    }
    // A shadow with zero alpha counts as none. Each refresh installs a new effect, and Qt deletes
    // the one it replaces.
    if (shadow && shadow->alpha() > 0) {
        auto *effect = new QGraphicsDropShadowEffect(m_titleLabel);
        effect->setColor(*shadow);
        effect->setOffset(shadowOffset);
        effect->setBlurRadius(0);
        m_titleLabel->setGraphicsEffect(effect);
    } else {
        m_titleLabel->setGraphicsEffect(nullptr);
    }

    // Buttons.
    BarButtonItem *left = m_item ? m_item->leftBarButtonItem() : nullptr;
    BarButtonItem *right = m_item ? m_item->rightBarButtonItem() : nullptr;
    // A left item takes the back button's place, and so does hidesBackButton or having no item.
    const bool back = m_showsBack && m_item && !left && !m_item->hidesBackButton();

    m_leftButton->setVisible(left != nullptr);
    if (left) {
        m_leftButton->setText(left->title());
        m_leftButton->setEnabled(left->isEnabled());
        styleButton(m_leftButton, left);
    }
    m_rightButton->setVisible(right != nullptr);
    if (right) {
        m_rightButton->setText(right->title());
        m_rightButton->setEnabled(right->isEnabled());
        styleButton(m_rightButton, right);
    }
    m_backButton->setVisible(back);
    // The back button is styled with no item, so it takes the shared or bar tint; its font is then
    // replaced by the icon font.
    styleButton(m_backButton, nullptr);
    m_backButton->setFont(backFont());

    // A hidden bar is laid out when it shows: measuring its buttons would
    // load fonts it may never draw in.
    if (isVisible())
        layoutContents();
}

void NavigationBar::layoutContents()
{
    const int w = width();
    const int h = height();
    // leftEdge and rightEdge track the room still free on each side as buttons are placed.
    int leftEdge = EdgeMargin;
    int rightEdge = w - EdgeMargin;
    auto placeLeft = [&](QToolButton *b) {
        const QSize s = b->sizeHint();
        b->setGeometry(leftEdge, (h - s.height()) / 2, s.width(), s.height());
        leftEdge += s.width();
    };
    auto placeRight = [&](QToolButton *b) {
        const QSize s = b->sizeHint();
        rightEdge -= s.width();
        b->setGeometry(rightEdge, (h - s.height()) / 2, s.width(), s.height());
    };
    // The bar reads right to left: the back button sits at the leading
    // (right) edge and the screen's own button moves to the left edge.
    if (m_backButton->isVisibleTo(this)) {
        // A square as high as the bar, flush with the edge: the same button
        // as on the screens that draw a bar of their own.
        m_backButton->setGeometry(w - h, 0, h, h);
        rightEdge = w - h;
        if (m_rightButton->isVisibleTo(this))
            placeLeft(m_rightButton);
    } else {
        if (m_leftButton->isVisibleTo(this))
            placeLeft(m_leftButton);
        if (m_rightButton->isVisibleTo(this))
            placeRight(m_rightButton);
    }
    // The title stays centred on the bar: it keeps the same room on both sides.
    const int side = qMax(leftEdge, w - rightEdge) + EdgeMargin;
    m_titleLabel->setGeometry(side, 0, qMax(0, w - 2 * side), h);
}

QString NavigationBar::shownTitle() const
{
    // The cast holds because the constructor always makes m_titleLabel as an ElidingLabel.
    return static_cast<const ElidingLabel *>(m_titleLabel)->shownText();
}

QString NavigationBar::backGlyph()
{
    return IconFont::glyph(QStringLiteral("fa-angle-right"));
}

QFont NavigationBar::backFont()
{
    return IconFont::font(BackGlyphSize);
}

QSize NavigationBar::sizeHint() const
{
    return { QWidget::sizeHint().width(), Height };
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A hidden bar skips layout here; showEvent lays it out when it appears.
    if (isVisible())
        layoutContents();
}

void NavigationBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up with the refreshes and resizes that were skipped while the bar was hidden.
    layoutContents();
}
