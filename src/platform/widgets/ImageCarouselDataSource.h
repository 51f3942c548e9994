#pragma once

#include <QUrl>

class ImageCarousel;

// What an ImageCarousel shows: a number of pictures, each a picture URL.
class ImageCarouselDataSource
{
public:
    virtual ~ImageCarouselDataSource() = default;

    virtual int numberOfPictures(ImageCarousel *carousel) = 0;
    // The picture at index (0 <= index < numberOfPictures). An empty or
    // unusable URL leaves that picture blank; it keeps its place.
    virtual QUrl pictureUrl(ImageCarousel *carousel, int index) = 0;
};
