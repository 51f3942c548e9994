/*
 * Implements the static view and text helpers shared by the screens. Rounding a view stores its
 * radius in a dynamic property and attaches one MaskKeeper child, which reapplies the mask on each
 * resize; calling View2Circlue again only updates the radius and reapplies the mask. The other
 * helpers are independent one-step conversions: icon glyphs, toasts, MD5 digests, dates, JSON
 * checks and property maps.
 */
#include "core/Helper.h"

#include "core/Values.h"
#include "core/ZVDateConverter.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/style/IconFont.h"
#include "platform/widgets/ToastView.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QEvent>
#include <QMetaProperty>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QTimeZone>
#include <QWidget>

namespace
{

// The dynamic property that View2Circlue writes and MaskKeeper::apply reads, so the two stay in
// step.
constexpr char kCornerRadius[] = "cornerRadius";
// Lets View2Circlue find an existing keeper among the view's children instead of adding a second
// event filter.
constexpr char kMaskKeeperName[] = "roundedMaskKeeper";

QRegion roundedRegion(const QSize &size, qreal radius)
{
    if (size.isEmpty())
        return QRegion();
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    // The curve is flattened into an integer polygon, so the mask edge is stepped to whole pixels.
    return QRegion(path.toFillPolygon().toPolygon());
}

// Keeps a view clipped to its rounded shape when the view is resized.
class MaskKeeper : public QObject
{
public:
    // A child of the view, so it is destroyed together with it.
    explicit MaskKeeper(QWidget *view)
        : QObject(view)
    {
        setObjectName(QLatin1String(kMaskKeeperName));
        view->installEventFilter(this);
    }

    static void apply(QWidget *view)
    {
        // The radius is read again on every resize and not recomputed from the new height. For
        // example, a view 40 high gets a radius of 20 and keeps 20 after growing to 60 high.
        const qreal radius = view->property(kCornerRadius).toReal();
        view->setMask(roundedRegion(view->size(), radius));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only resizes of the owning view are handled. Returning false lets the resize go on to
        // the view as usual.
        if (event->type() == QEvent::Resize && watched == parent())
            apply(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void Helper::setBarButtonStyle(BarButtonItem *button, const QString &icon, int size, const QColor &color)
{
    if (!button)
        return;
    TextAttributes normal;
    normal.font = IconFont::font(size);
    normal.color = color;
    button->setTitleTextAttributes(normal, BarButtonItem::State::Normal);

    TextAttributes selected;
    // The selected state draws the same glyph one point smaller, for example 21 points for a size
    // of 22.
    selected.font = IconFont::font(size - 1);
    selected.color = color;
    button->setTitleTextAttributes(selected, BarButtonItem::State::Selected);

    button->setTitle(iconGlyph(icon));
}

QString Helper::iconGlyph(const QString &icon)
{
    const QString identifier = icon.trimmed();
    if (identifier.isEmpty() || identifier == QLatin1String("NULL"))
        return QString();
    return IconFont::glyph(icon);
}

void Helper::showToast(const QString &text, const QColor &textColor, const QFont &textFont, const QColor &bgColor,
    bool longShow, QWidget *over)
{
    // The toast is made with an empty text and styled first, then given its text and shown.
    auto *toast = new ToastView(QString(), longShow ? ToastView::LongDuration : ToastView::ShortDuration, over);
    toast->setBackgroundColor(bgColor);
    toast->setTextFont(textFont);
    toast->setTextColor(textColor);
    toast->setGravity(ToastView::GravityTop);
    toast->setText(text);
    toast->showToast();
}

void Helper::View2Circlue(QWidget *view)
{
    if (!view)
        return;
    // Half the current height, for example 15 for a view 30 high, so the short ends become
    // semicircles.
    view->setProperty(kCornerRadius, view->height() / 2.0);
    // Only one keeper is added per view; a repeated call just overwrites the property and applies
    // the mask at once.
    if (!view->findChild<QObject *>(QLatin1String(kMaskKeeperName), Qt::FindDirectChildrenOnly))
        new MaskKeeper(view);
    MaskKeeper::apply(view);
}

QString Helper::md5(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // U+0000 encodes as a single zero byte, so the bytes are cut there. For example, "ab\0c" is
    // digested as "ab".
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    // toHex writes lower-case digits, two per byte: 32 for the 16-byte MD5 digest.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString Helper::getPersianTime(qint64 seconds)
{
    // The seconds are read as a UTC instant before conversion.
    return ZVDateConverter().convertFromNSDatetoString(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()));
}

bool Helper::checkArrKeyExist(const QJsonValue &dictionary, const QString &key)
{
    return Values::get(dictionary, key).isArray();
}

QVariantMap Helper::dictionaryWithPropertiesOfObject(const QObject *object)
{
    QVariantMap result;
    if (!object)
        return result;
    const QMetaObject *meta = object->metaObject();
    // Starting at propertyOffset skips every property declared by base classes, such as QObject's
    // objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(object);
        // Properties that cannot be read, or that hold a null value, leave no key in the map.
        if (!value.isValid() || value.isNull())
            continue;
        result.insert(QString::fromLatin1(property.name()), value);
    }
    return result;
}
