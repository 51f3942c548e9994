#pragma once

#include "home/HomeBlockHostPointer.h"
#include "platform/system/PlatformClock.h"
#include "platform/widgets/ImageCarouselDataSource.h"
#include "platform/widgets/ImageCarouselDelegate.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class BlockPictureView;
class ImageCarousel;
class QLabel;
class QPushButton;

// The picture slider at the top of the home column: the slides' pictures in
// a carousel that starts one second after set-up and then moves on every
// four seconds, the shown slide's caption on a bar over the picture, a
// control for the next picture, and a tap on the picture opening the slide's
// content through the main page.
//
// The block is the screen's width wide and half of it high. Every slide
// keeps its place, whatever it holds: a slide without a usable picture
// (missing, not a text, or not an object at all) shows the placeholder, and
// its caption and tap stay its own.
class CVSlider : public QWidget, public ImageCarouselDataSource, public ImageCarouselDelegate
{
    Q_OBJECT
public:
    // The main page gives the screen's size and receives the taps.
    explicit CVSlider(HomeBlockHost *vcMP, QWidget *parent = nullptr);
    ~CVSlider() override;

    // The block's size on a screen of that width.
    static QSize frameSize(int screenWidth);

    // Fills the block with the slides and starts the carousel. The main
    // page calls it once, after it has added the block to its column.
    void setup(const QJsonArray &list);
    // Configures the carousel and schedules its start, one second later.
    void runSlider();
    // The next-picture control's action.
    void clickNext();
    // The content action of a slide, through the main page.
    // title: the tapped item's title (see HomeBlockHost::doContentAction).
    void doAction(HomeBlockHost::ContentAction action, const QJsonValue &value, const QString &title);

    // ImageCarouselDataSource
    int numberOfPictures(ImageCarousel *carousel) override;
    QUrl pictureUrl(ImageCarousel *carousel, int index) override;
    // ImageCarouselDelegate
    void carouselWillShowNext(ImageCarousel *carousel) override;
    void carouselWillShowPrevious(ImageCarousel *carousel) override;
    void carouselDidShowNext(ImageCarousel *carousel) override;
    void carouselDidShowPrevious(ImageCarousel *carousel) override;
    void carouselDidClick(ImageCarousel *carousel, int index) override;

    HomeBlockHost *vcMP() const;
    const QJsonArray &dic() const { return m_dic; }
    const QList<QJsonValue> &arr() const { return m_arr; }
    const QList<QUrl> &datasource() const { return m_datasource; }
    ImageCarousel *slideshow() const { return m_slideshow; }
    QWidget *vTitleBG() const { return m_vTitleBG; }
    QLabel *lblTitle() const { return m_lblTitle; }
    QPushButton *btnNext() const { return m_btnNext; }
    // Whether the delayed start is still waiting for its time.
    bool isStartPending() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyCaption(int index);
    void layoutViews();

    HomeBlockHostPointer m_vcMP;
    QJsonArray m_dic;
    QList<QJsonValue> m_arr;
    QList<QUrl> m_datasource;
    PlatformClock::CallId m_start = 0;

    QWidget *m_containerView = nullptr;
    BlockPictureView *m_backdrop = nullptr;
    ImageCarousel *m_slideshow = nullptr;
    QWidget *m_vTitleBG = nullptr;
    QLabel *m_lblTitle = nullptr;
    QPushButton *m_btnNext = nullptr;
};
