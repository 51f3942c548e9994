/*
 * Builds the scroll area's one content widget with a zero-margin, zero-spacing vertical layout
 * that ends in a stretch, so inserted rows stack from the top above empty room.
 */
#include "platform/RowsTable.h"

#include <QVBoxLayout>

RowsTable::RowsTable(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("rows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    setWidget(m_rows);
}

void RowsTable::insertRow(int index, QWidget *row)
{
    m_rowsLayout->insertWidget(index, row);
}
