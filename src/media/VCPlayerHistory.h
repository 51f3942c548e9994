#pragma once

#include "platform/navigation/ViewController.h"

#include <QJsonArray>

class CellPlayerHistory;
class ObjFileListModel;
class RowListView;

// The played-files history ("playlist_history"), newest first, as it was
// when the screen loaded; a tap plays the file again. The destination of
// the main page's segue "goPlayerHistory", which sets its title.
class VCPlayerHistory : public ViewController
{
    Q_OBJECT
public:
    explicit VCPlayerHistory(QWidget *parent = nullptr);

    int tableView_numberOfRowsInSection() const;
    // Opens the player with the row's file.
    void tableView_didSelectRowAtIndexPath(int row);

    const QJsonArray &arr() const { return m_arr; }
    ObjFileListModel *model() const { return m_model; }
    RowListView *tableV() const { return m_tableV; }
    // The row's cell when it is in sight, else nullptr.
    CellPlayerHistory *cellAt(int row) const;

protected:
    void viewDidLoad() override;

private:
    QJsonArray m_arr;
    ObjFileListModel *m_model;
    RowListView *m_tableV;
};
