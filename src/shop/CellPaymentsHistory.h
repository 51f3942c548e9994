#pragma once

#include "platform/PressableWidget.h"

#include <QJsonValue>
#include <QString>

class QLabel;

// A row of the subscription screen: one order in four lines (product name,
// description, amount, Persian date and time) in the site's font at 12,
// right to left.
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
    // of payment_time>". A price given as a text shows as it is; a missing
    // title or description shows as an empty text, never "(null)".
    static QString orderText(const QJsonValue &order);

private:
    QLabel *m_lbl;
};
