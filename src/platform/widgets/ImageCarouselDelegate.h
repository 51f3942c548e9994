#pragma once

class ImageCarousel;

// Told about an ImageCarousel's moves and taps. The will-show calls come just
// before a move starts (the current index is still the old picture's); the
// did-show calls come when the transition has ended (the current index is the
// new picture's). Every call is optional.
class ImageCarouselDelegate
{
public:
    virtual ~ImageCarouselDelegate() = default;

    virtual void carouselWillShowNext(ImageCarousel * /*carousel*/) { }
    virtual void carouselWillShowPrevious(ImageCarousel * /*carousel*/) { }
    virtual void carouselDidShowNext(ImageCarousel * /*carousel*/) { }
    virtual void carouselDidShowPrevious(ImageCarousel * /*carousel*/) { }
    // A single tap on the picture at index.
    virtual void carouselDidClick(ImageCarousel * /*carousel*/, int /*index*/) { }
};
