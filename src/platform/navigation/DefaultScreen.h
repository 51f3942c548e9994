#pragma once

#include <QSize>

// The phone-shaped screen the application's window opens at, and the size
// screens lay themselves out by while they are shown on no window yet.
class DefaultScreen
{
public:
    static constexpr int Width = 390;
    static constexpr int Height = 844;

    static constexpr QSize size() { return QSize(Width, Height); }
};
