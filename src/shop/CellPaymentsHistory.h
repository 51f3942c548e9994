#pragma once

#include "platform/lists/PressableWidget.h"
#include "platform/widgets/BreakingLabel.h"

#include <QJsonValue>
#include <QString>

// A row of the subscription screen: one order in four lines (product name,
// description, amount, Persian date and time) in the site's font at 12,
// right to left; a line too long for the row wraps, between words or, for a
// word wider than the row, inside it.
class CellPaymentsHistory : public PressableWidget
{
    Q_OBJECT
public:
    explicit CellPaymentsHistory(QWidget *parent = nullptr);

    // Room for the four lines in the row's font.
    static int rowHeight();

    QLabel *lbl() const { return m_lbl; }

    // The four lines of an order: "نام محصول : <title>", "توضیحات :
    // <description>", "مبلغ : <price>" and "زمان : <Persian date and time
    // of payment_time>". The price shows as PriceText says; a missing
    // title or description shows as an empty text, never "(null)". The time
    // is read as whole Unix seconds: a number's whole part, or the digits a
    // text begins with (a fraction or trailing text is not read); a time
    // outside the years 1 to 9999 is held at the nearer end; a text without
    // leading digits, or a value of another kind, shows no date.
    static QString orderText(const QJsonValue &order);

private:
    BreakingLabel *m_lbl;
};
