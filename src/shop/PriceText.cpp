#include "shop/PriceText.h"

#include <QLocale>

#include <cmath>

namespace
{

constexpr double Beyond = 1e15;

} // namespace

QString PriceText::of(const QJsonValue &value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return QString();
    } else {
        return QString();
    }
    if (!std::isfinite(number) || std::abs(number) >= Beyond)
        return QString();
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    return persian.toString(qint64(std::llround(number)));
}
