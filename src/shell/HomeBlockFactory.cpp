#include "shell/HomeBlockFactory.h"

#include "home/CV1Banner.h"
#include "home/CV4Banner.h"
#include "home/CVAllPost.h"
#include "home/CVHList.h"
#include "home/CVSlider.h"
#include "platform/widgets/StackScrollView.h"
#include "shell/VC_MainPage.h"

#include <QPointer>

namespace
{

HomeBlockFactory::Makers &makers()
{
    static HomeBlockFactory::Makers m;
    return m;
}

// The widget that holds the page's column, if the page has one. A block that
// joins the column before it is given its content is made there at once:
// made without a parent and moved in later, its whole tree would take up
// the column's palette, font and direction a second time.
QWidget *columnOf(VC_MainPage *page)
{
    StackScrollView *column = page ? page->linearLayoutView() : nullptr;
    return column ? column->contentView() : nullptr;
}

} // namespace

HomeBlock HomeBlockFactory::slider(VC_MainPage *page, const QJsonArray &items)
{
    return makers().slider ? makers().slider(page, items) : makeSlider(page, items);
}

HomeBlock HomeBlockFactory::oneBanner(VC_MainPage *page, const QJsonObject &element)
{
    return makers().oneBanner ? makers().oneBanner(page, element) : makeOneBanner(page, element);
}

HomeBlock HomeBlockFactory::fourBanner(VC_MainPage *page, const QJsonObject &element)
{
    return makers().fourBanner ? makers().fourBanner(page, element) : makeFourBanner(page, element);
}

HomeBlock HomeBlockFactory::postList(
    VC_MainPage *page, CVHList::Kind kind, const QJsonValue &value, const QJsonValue &title)
{
    return makers().postList ? makers().postList(page, kind, value, title) : makePostList(page, kind, value, title);
}

HomeBlock HomeBlockFactory::allPosts(VC_MainPage *page, bool hasSlider)
{
    return makers().allPosts ? makers().allPosts(page, hasSlider) : makeAllPosts(page, hasSlider);
}

void HomeBlockFactory::setMakers(const Makers &m)
{
    makers() = m;
}

void HomeBlockFactory::resetMakers()
{
    makers() = Makers();
}

// ---- The blocks -------------------------------------------------------------
// Each maker makes its block with the page (the block sizes itself), and
// returns the step that hands the block its content. The four-banner block
// is given its content before it joins the column, so it is made apart.
// Banners, strips and grids make their child views the first time the
// column shows them (near the visible part); their requests leave with the
// step all the same.

HomeBlock HomeBlockFactory::makeSlider(VC_MainPage *page, const QJsonArray &items)
{
    QPointer<CVSlider> block = new CVSlider(page, columnOf(page));
    return { block, [block, items]() {
                if (block)
                    block->setup(items);
            } };
}

HomeBlock HomeBlockFactory::makeOneBanner(VC_MainPage *page, const QJsonObject &element)
{
    QPointer<CV1Banner> block = new CV1Banner(page, columnOf(page), HomeBlockBuild::OnFirstShow);
    return { block, [block, element]() {
                if (block)
                    block->setData(element);
            } };
}

HomeBlock HomeBlockFactory::makeFourBanner(VC_MainPage *page, const QJsonObject &element)
{
    QPointer<CV4Banner> block = new CV4Banner(page, nullptr, HomeBlockBuild::OnFirstShow);
    return { block, [block, element]() {
                if (block)
                    block->setData(element);
            } };
}

HomeBlock HomeBlockFactory::makePostList(
    VC_MainPage *page, CVHList::Kind kind, const QJsonValue &value, const QJsonValue &title)
{
    QPointer<CVHList> block = new CVHList(kind, page, columnOf(page), HomeBlockBuild::OnFirstShow);
    return { block, [block, value, title]() {
                if (block)
                    block->setupList(value, title);
            } };
}

HomeBlock HomeBlockFactory::makeAllPosts(VC_MainPage *page, bool hasSlider)
{
    QPointer<CVAllPost> block = new CVAllPost(page, hasSlider, columnOf(page));
    return { block, [block]() {
                if (block)
                    block->setup();
            } };
}
