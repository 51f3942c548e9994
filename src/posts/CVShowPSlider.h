#pragma once

#include "platform/system/PlatformClock.h"
#include "platform/widgets/ImageCarouselDataSource.h"
#include "platform/widgets/ImageCarouselDelegate.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class ImageCarousel;

// A post's pictures as a slideshow on the gallery colour
// ("COLOR_PRODUCTGALLERY_BG"): the whole of each picture, sliding
// horizontally every four seconds once started, one second after set-up;
// swipes show the next or previous picture, and moves and taps are logged.
//
// Picture URL texts are escaped first (spaces and Persian letters become
// percent escapes, an escape already there is kept); a text that still makes
// no http or https URL with a host is left out. The delayed start belongs to
// the view: a view destroyed (or set up again) before its start is never
// started by it.
//
// No screen places this view: whoever lays it out calls setup(). The view
// owns its carousel through Qt parents. Main thread only.
class CVShowPSlider : public QWidget, public ImageCarouselDataSource, public ImageCarouselDelegate
{
    Q_OBJECT
public:
    static constexpr int InitialHeight = 207;
    static constexpr int StartDelayMs = 1000;

    // As wide as the parent (or the screen, without one), 207 high.
    explicit CVShowPSlider(QWidget *parent = nullptr);
    ~CVShowPSlider() override;

    // Fills the carousel with the pictures and starts it one second later.
    void setup(const QStringList &pictures);

    // ImageCarouselDataSource
    int numberOfPictures(ImageCarousel *carousel) override;
    QUrl pictureUrl(ImageCarousel *carousel, int index) override;
    // ImageCarouselDelegate
    void carouselWillShowNext(ImageCarousel *carousel) override;
    void carouselWillShowPrevious(ImageCarousel *carousel) override;
    void carouselDidShowNext(ImageCarousel *carousel) override;
    void carouselDidShowPrevious(ImageCarousel *carousel) override;
    void carouselDidClick(ImageCarousel *carousel, int index) override;

    const QStringList &arr_pic() const { return m_arrPic; }
    const QList<QUrl> &datasource() const { return m_datasource; }
    ImageCarousel *slideshow() const { return m_slideshow; }
    QWidget *containerView() const { return m_containerView; }
    // Whether the delayed start is still waiting for its time.
    bool isStartPending() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_arrPic;
    QList<QUrl> m_datasource;
    PlatformClock::CallId m_start = 0;
    QWidget *m_containerView = nullptr;
    ImageCarousel *m_slideshow = nullptr;
};
