#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <functional>

class QAbstractItemModel;

// A vertical list of row widgets over a list model, with widgets only for
// the rows in sight: rows are stacked from the top without gaps, all of one
// height; scrolling makes the widgets of rows coming into sight and deletes
// those of rows leaving it. A row's widget is found again by its key (so a
// model reset keeps the widgets of rows that are still there), and a widget
// that asks to be kept (a download in progress) lives on out of sight until
// its row leaves the model.
//
// The view does not own the model. Main thread only.
class MediaRowsView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Makes the widget of a row (its parent is given).
    using MakeRow = std::function<QWidget *(int row, QWidget *parent)>;
    // Gives a made or kept widget the row's current data.
    using BindRow = std::function<void(QWidget *widget, int row)>;
    // The row's identity: rows of equal keys share one widget.
    using RowKey = std::function<QString(int row)>;
    // Whether a widget out of sight must be kept.
    using KeepRow = std::function<bool(QWidget *widget)>;
    // The height of every row for a list of that width.
    using RowHeight = std::function<int(int width)>;

    explicit MediaRowsView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }
    void setRowFunctions(MakeRow make, BindRow bind, RowKey key, KeepRow keep = {});
    void setRowHeight(RowHeight height)
    {
        m_rowHeight = std::move(height);
        relayout();
    }

    int rowHeight() const;
    // The widget of a row when it exists (in sight, or kept), else nullptr.
    QWidget *rowWidget(int row) const;
    // How many row widgets exist now.
    int widgetCount() const { return int(m_widgets.size()); }
    void scrollToRow(int row);

    // Places the rows in sight now (also done after every change).
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    QSize viewportSizeHint() const override;

private:
    QAbstractItemModel *m_model = nullptr;
    MakeRow m_make;
    BindRow m_bind;
    RowKey m_key;
    KeepRow m_keep;
    RowHeight m_rowHeight;
    QHash<QString, QPointer<QWidget>> m_widgets;
    bool m_relayingOut = false;
};
