// What a host's toolkit can learn of a plug-in's window through its own
// display connection: the windows inside its parent, and the colours the
// server holds for them, beside the editor's own picture for comparison.
// Include after GoogleTest and the project's headers: Xlib defines macros
// such as None and Bool.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "ui/Pixels.h"

// The windows inside `parent`, once the server has handled every request.
inline std::vector<Window> windowsIn(Display* display, Window parent)
{
    XSync(display, False);
    Window root = 0, up = 0, *list = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, parent, &root, &up, &list, &count) == 0) return found;
    found.assign(list, list + count);
    if (list != nullptr) XFree(list);
    return found;
}

// The colours of the window's top left width x height, row by row, as
// 0x00RRGGBB; empty when the server gives none.
inline std::vector<uint32_t> windowColours(Display* display, Window window, int width, int height)
{
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (image == nullptr) return pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffffu);
    XDestroyImage(image);
    return pixels;
}

// The same of an editor's picture: its top left width x height (all of it
// by default), colours only.
inline std::vector<uint32_t> pictureColours(const kez::ui::Pixels& picture, int width = -1, int height = -1)
{
    if (width < 0) width = picture.width;
    if (height < 0) height = picture.height;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(picture.at(x, y) & 0xffffffu);
    return pixels;
}
