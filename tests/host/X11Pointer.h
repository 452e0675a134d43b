// The mouse as an X server would report it to a window, sent by a test with
// XSendEvent: the window gets the event as if the user had made it.
// Include after GoogleTest: Xlib defines macros such as None and Bool.
#pragma once

#include <X11/Xlib.h>

// A ButtonPress, ButtonRelease or MotionNotify at (x, y) in `window`, with
// the modifier and button `state` held; waits until the server has passed it
// on.
inline void sendPointerEvent(Display* display, Window window, int type, unsigned int button, unsigned int state,
                             int x, int y, Time time = CurrentTime)
{
    XEvent event{};
    event.type = type;
    if (type == MotionNotify) {
        event.xmotion.window = window;
        event.xmotion.state = state;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.time = time;
        event.xmotion.same_screen = True;
    } else {
        event.xbutton.window = window;
        event.xbutton.button = button;
        event.xbutton.state = state;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.time = time;
        event.xbutton.same_screen = True;
    }
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}
