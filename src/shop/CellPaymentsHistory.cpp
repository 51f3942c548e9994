#include "shop/CellPaymentsHistory.h"

#include "core/AppSetting.h"
#include "core/Helper.h"
#include "core/Values.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/BreakingLabel.h"
#include "shop/PriceText.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

// A text as it is, a number in decimal; anything else reads as "".
QString plainText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return Values::describe(value);
    return QString();
}

// The times a date is shown for: the years 1 to 9999. A time beyond them is
// held at the nearer end, so that no number converts out of range.
constexpr qint64 EarliestSeconds = -62135596800LL; // 0001-01-01 00:00:00 UTC
constexpr qint64 LatestSeconds = 253402300799LL; // 9999-12-31 23:59:59 UTC

// Unix seconds from a number (its whole seconds) or from the whole seconds a
// text begins with (blanks and a sign allowed before the digits; a fraction
// or other text after them is not read); nothing for a text without leading
// digits or a value of another kind.
std::optional<qint64> secondsOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double seconds = std::trunc(value.toDouble());
        if (!std::isfinite(seconds))
            return std::nullopt;
        return qint64(std::clamp(seconds, double(EarliestSeconds), double(LatestSeconds)));
    }
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    qint64 seconds = 0;
    bool digits = false;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        digits = true;
        if (seconds <= LatestSeconds) // past it, the value is held anyway
            seconds = seconds * 10 + (text.at(i).unicode() - u'0');
    }
    if (!digits)
        return std::nullopt;
    return negative ? std::max(-seconds, EarliestSeconds) : std::min(seconds, LatestSeconds);
}

} // namespace

CellPaymentsHistory::CellPaymentsHistory(QWidget *parent)
    : PressableWidget(parent)
    , m_lbl(SiteText::label<BreakingLabel>(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("CellPaymentsHistory"));
    m_lbl->setObjectName(QStringLiteral("lbl"));
    // A title or description without a blank (a run of letters, an
    // address) breaks where the line ends, and the row grows to hold it.
    m_lbl->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(m_lbl);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xf5, 0xf5, 0xf5));
    setPalette(pal);
    AppSetting().setAllFonts(this, 12);
}

int CellPaymentsHistory::rowHeight()
{
    return 4 * QFontMetrics(AppSetting().getFont(12)).lineSpacing() + 16;
}

QString CellPaymentsHistory::orderText(const QJsonValue &order)
{
    const QString title = plainText(Values::get(order, QStringLiteral("title")));
    const QString description = plainText(Values::get(order, QStringLiteral("description")));
    const QString price = PriceText::of(Values::get(order, QStringLiteral("price")));
    const std::optional<qint64> seconds = secondsOf(Values::get(order, QStringLiteral("payment_time")));
    const QString time = seconds ? Helper::getPersianTime(*seconds) : QString();
    return QStringLiteral("نام محصول : %1\nتوضیحات : %2\nمبلغ : %3\nزمان : %4").arg(title, description, price, time);
}
