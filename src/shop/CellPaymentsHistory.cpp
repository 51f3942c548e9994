#include "shop/CellPaymentsHistory.h"

#include "core/AppSetting.h"
#include "core/Helper.h"
#include "core/Values.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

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

// Unix seconds from a number or a numeric text; 0 otherwise.
qint64 secondsOf(const QJsonValue &value)
{
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 seconds = value.toString().trimmed().toLongLong(&ok);
        return ok ? seconds : 0;
    }
    return 0;
}

} // namespace

CellPaymentsHistory::CellPaymentsHistory(QWidget *parent)
    : PressableWidget(parent)
    , m_lbl(new QLabel(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("CellPaymentsHistory"));
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_lbl->setTextFormat(Qt::PlainText);
    m_lbl->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lbl->setWordWrap(true);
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
    const QString price = plainText(Values::get(order, QStringLiteral("price")));
    const QString time = Helper::getPersianTime(secondsOf(Values::get(order, QStringLiteral("payment_time"))));
    return QStringLiteral("نام محصول : %1\nتوضیحات : %2\nمبلغ : %3\nزمان : %4").arg(title, description, price, time);
}
