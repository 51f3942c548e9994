/*
 * Shows the site's category tree one level at a time, under a bar with a back button and an "all"
 * button. When the view loads it asks GetData for the categories and, as the fetcher's delegate,
 * gets the reply in onCompleteData, which keeps every category in arr_all and shows the top level.
 * level() picks the categories of one parent id, and PrepareList puts them into arr_filter, which
 * the row list reads. m_parent is the shared state: a tap moves it down to the tapped term_id,
 * back moves it up to the parent of the current category, and "all" hands it to the main page.
 */
#include "shell/VC_MenuCats.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/Values.h"
#include "platform/lists/ObjectListModel.h"
#include "platform/lists/RowListView.h"
#include "platform/style/IconFont.h"
#include "platform/widgets/RippleButton.h"
#include "shell/CategoryNames.h"
#include "shell/CellCat.h"
#include "shell/VC_MainPage.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

const QString AllTitle = QStringLiteral("تمام دسته بندی ها");
constexpr int BarHeight = 44;
const QColor SeparatorColor(0xE0, 0xE0, 0xE0);

// Reads an id field through Values::intValue; the level filter, the tap and the back search all
// compare ids read this way.
int idOf(const QJsonObject &category, const QString &key)
{
    return Values::intValue(category.value(key));
}

const QString TermId = QStringLiteral("term_id");
const QString Parent = QStringLiteral("parent");

} // namespace

VC_MenuCats::VC_MenuCats(QWidget *parent)
    : ViewController(parent)
{
    // In right-to-left layout the back button, added first, sits at the bar's right edge.
    setLayoutDirection(Qt::RightToLeft);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The buttons over a line that parts them from the list.
    auto *barView = new QWidget(this);
    barView->setObjectName(QStringLiteral("bar"));
    // The bar is filled with the separator colour; the 1-pixel bottom margin and the 1-pixel
    // spacing leave that colour showing as a line under the buttons and between them.
    QPalette linePalette = barView->palette();
    linePalette.setColor(QPalette::Window, SeparatorColor);
    barView->setPalette(linePalette);
    barView->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(barView);
    bar->setContentsMargins(0, 0, 0, 1);
    bar->setSpacing(1);
    m_btnBack = new RippleButton(this);
    m_btnBack->setObjectName(QStringLiteral("btn_back"));
    m_btnBack->setFixedSize(BarHeight, BarHeight);
    bar->addWidget(m_btnBack, 0);
    m_btnAll = new RippleButton(this);
    m_btnAll->setObjectName(QStringLiteral("btn_all"));
    m_btnAll->setFixedHeight(BarHeight);
    m_btnAll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar->addWidget(m_btnAll, 1);
    column->addWidget(barView, 0);

    arr_filter = new ObjectListModel(this);
    arr_filter->setTitleFunction(
        [](const QJsonObject &category) { return Values::text(category.value(QStringLiteral("name"))); });
    m_table = new RowListView(this);
    m_table->setObjectName(QStringLiteral("tableV"));
    m_table->setRowHeight(CellCat::RowHeight);
    m_table->setRowMaker([]() { return new CellCat; });
    // Rows are reused, so each fill sets both the row index and the title again.
    m_table->setRowFiller([this](QWidget *row, const QModelIndex &index) {
        if (auto *cell = qobject_cast<CellCat *>(row)) {
            cell->setRow(index.row());
            cell->lbl_title()->setText(arr_filter->title(index.row()));
        }
    });
    m_table->setModel(arr_filter);
    column->addWidget(m_table, 1);
    // A tap may rebuild the level: the rows are pooled, never deleted under
    // the tap.
    connect(m_table, &RowListView::rowTapped, this, [this](int row) { didSelectRowAtIndexPath(row); });

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    m_table->setGapColor(Qt::white);

    connect(m_btnBack, &RippleButton::clicked, this, [this]() { click_back(); });
    connect(m_btnAll, &RippleButton::clicked, this, [this]() { click_all(); });
}

VC_MenuCats::~VC_MenuCats() = default;

QObject *VC_MenuCats::vcmp() const
{
    return m_vcmp.data();
}

void VC_MenuCats::setVcmp(QObject *page)
{
    m_vcmp = qobject_cast<VC_MainPage *>(page);
}

void VC_MenuCats::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The look is set before the fetch starts; the reply comes later through onCompleteData.
    setAppreance();
    m_getData = new GetData(this);
    m_getData->setGdata_delegate(this);
    m_getData->get(LInkMaker().getCats());
}

void VC_MenuCats::setAppreance()
{
    const AppSetting setting;
    const QColor background = setting.getColor(QStringLiteral("CLR_ACTTX"));
    const QColor title = setting.getColor(QStringLiteral("CLR_ACTBG"));

    m_btnBack->setText(IconFont::glyph(QStringLiteral("fa-angle-right")));
    m_btnBack->setFont(IconFont::font(24));
    m_btnBack->setBackgroundColor(background);
    m_btnBack->setTitleColor(title);

    m_btnAll->setText(AllTitle);
    m_btnAll->setFont(setting.getFont(12));
    m_btnAll->setBackgroundColor(background);
    m_btnAll->setTitleColor(title);
}

// ---- Reply ------------------------------------------------------------------

void VC_MenuCats::onCompleteData(const FetchedReply &reply)
{
    arr_all = CategoryNames::categoriesIn(reply.json);
    // A new reply starts again at the top; passing r as 0 keeps an empty top level from opening
    // anything.
    m_parent = 0;
    PrepareList(0);
    emit categoriesChanged();
}

void VC_MenuCats::onError(int code)
{
    Q_UNUSED(code) // the fetcher has shown its message bar; the tree stays empty
}

// ---- Levels -----------------------------------------------------------------

QList<QJsonObject> VC_MenuCats::level(int parent) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &category : arr_all) {
        if (idOf(category, Parent) == parent)
            out.append(category);
    }
    return out;
}

void VC_MenuCats::PrepareList(int r)
{
    // For example, a tap on term_id 5 at the top gives m_parent 5 and r 0. If no category has
    // parent 5, the post list of 5 opens and level 0 is shown again. Otherwise the children of 5
    // are shown.
    QList<QJsonObject> shown = level(m_parent);
    if (shown.isEmpty() && m_parent != r) {
        // A leaf: its post list opens, and the tree goes back to the level
        // the reader came from. That level holds the leaf, so it is shown
        // as it is and nothing more opens.
        const int leaf = m_parent;
        if (m_vcmp)
            m_vcmp->goByCatPost(leaf);
        m_parent = r;
        shown = level(m_parent);
    }
    // Otherwise an empty level (nothing at the top, a broken reply) is shown
    // empty and opens nothing.
    arr_filter->setItems(shown);
}

int VC_MenuCats::numberOfRowsInSection() const
{
    return arr_filter->rowCount();
}

QString VC_MenuCats::titleForRow(int row) const
{
    return arr_filter->title(row);
}

QList<QJsonObject> VC_MenuCats::shownCategories() const
{
    return arr_filter->items();
}

CellCat *VC_MenuCats::cellForRow(int row) const
{
    return qobject_cast<CellCat *>(m_table->visibleRow(row));
}

void VC_MenuCats::didSelectRowAtIndexPath(int row)
{
    if (row < 0 || row >= arr_filter->rowCount())
        return;
    // The current level is saved as r before m_parent moves down, so that a leaf can send the tree
    // back to it.
    const int r = m_parent;
    m_parent = idOf(arr_filter->item(row), TermId);
    PrepareList(r);
}

void VC_MenuCats::click_back()
{
    // Climbs from the shown category to its parent. Passing the new level as r means a climb never
    // opens a post list. If no category has the current id, as when nothing was fetched, nothing
    // changes.
    for (const QJsonObject &category : std::as_const(arr_all)) {
        if (idOf(category, TermId) == m_parent) {
            m_parent = idOf(category, Parent);
            PrepareList(m_parent);
            return;
        }
    }
}

void VC_MenuCats::click_all()
{
    // Without a main page set, the button does nothing.
    if (m_vcmp)
        m_vcmp->goByCatPost(m_parent);
}
