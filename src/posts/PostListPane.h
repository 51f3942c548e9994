#pragma once

#include "posts/PostListView.h"

#include <QWidget>

class PostListModel;
class ProgressIndicator;

// A list of posts that pages by itself while the reader scrolls: the list
// ("tableV") over its own model, and the busy indicator ("loading", 40 by 40)
// centred over the list, hidden until the holder shows it. When the list
// wants its next page the pane logs "END OF LIST" and emits
// nextPageWanted(); its holder asks the site and hands the reply to the
// model. The holder fills the rows and answers their taps.
class PostListPane : public QWidget
{
    Q_OBJECT
public:
    explicit PostListPane(PostListView::CellFiller filler, QWidget *parent = nullptr);

    PostListModel *model() const { return m_model; }
    PostListView *tableV() const { return m_tableV; }
    ProgressIndicator *loading() const { return m_loading; }

signals:
    // The row of a section was tapped.
    void rowTapped(int section);
    // The list has shown its last row and wants the next page.
    void nextPageWanted();

private:
    PostListView *m_tableV = nullptr;
    PostListModel *m_model = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
