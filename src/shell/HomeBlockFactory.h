#pragma once

#include "home/CVHList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>

class QWidget;
class VC_MainPage;

// A block of the home column as the factory makes it: its view, already
// sized by the block itself, and the step that gives the block its content.
// The main page runs setup at the moment the block's kind asks for (after
// the view joined the column, or before for the four-banner block).
struct HomeBlock {
    QWidget *view = nullptr;
    std::function<void()> setup;

    bool isValid() const { return view != nullptr; }
};

// Makes the blocks of the home column for a main page. One function per
// block kind; each gives an invalid block (no view) while that kind cannot
// be made. Every block keeps the page it is given and calls its navigation
// operations.
class HomeBlockFactory
{
public:
    // The slider over the slider items (objects only).
    static HomeBlock slider(VC_MainPage *page, const QJsonArray &items);
    // One banner: the home element itself is the banner.
    static HomeBlock oneBanner(VC_MainPage *page, const QJsonObject &element);
    // Four banners: the home element, whose "value" holds their JSON text.
    static HomeBlock fourBanner(VC_MainPage *page, const QJsonObject &element);
    // A post list, the sideways strip or the grid; value and title are the element's "value" and "title" as stored.
    static HomeBlock postList(VC_MainPage *page, CVHList::Kind kind, const QJsonValue &value, const QJsonValue &title);
    // Every post, the column's fallback; hasSlider tells whether a slider
    // stands above it.
    static HomeBlock allPosts(VC_MainPage *page, bool hasSlider);

    // Test seam: makers that replace the built-in ones, kind by kind (an
    // empty function keeps the built-in maker).
    struct Makers {
        std::function<HomeBlock(VC_MainPage *, const QJsonArray &)> slider;
        std::function<HomeBlock(VC_MainPage *, const QJsonObject &)> oneBanner;
        std::function<HomeBlock(VC_MainPage *, const QJsonObject &)> fourBanner;
        std::function<HomeBlock(VC_MainPage *, CVHList::Kind, const QJsonValue &, const QJsonValue &)> postList;
        std::function<HomeBlock(VC_MainPage *, bool)> allPosts;
    };
    static void setMakers(const Makers &makers);
    static void resetMakers();

private:
    // The blocks themselves.
    static HomeBlock makeSlider(VC_MainPage *page, const QJsonArray &items);
    static HomeBlock makeOneBanner(VC_MainPage *page, const QJsonObject &element);
    static HomeBlock makeFourBanner(VC_MainPage *page, const QJsonObject &element);
    static HomeBlock makePostList(
        VC_MainPage *page, CVHList::Kind kind, const QJsonValue &value, const QJsonValue &title);
    static HomeBlock makeAllPosts(VC_MainPage *page, bool hasSlider);
};
