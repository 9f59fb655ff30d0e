/*
 * Sends key presses to a window of another program and finds out when that program has worked
 * through them. The typing goes through xdotool, while the wait talks to the X server itself: it
 * queues a ping behind the events already sent, then polls for the reply, the loss of the window
 * or the end of its time.
 */
#include "program_keys.h"

#include "platform/process.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

void type_from_the_end(unsigned long window, const std::string& text, const std::string& folder,
                       const std::string& log) {
    std::vector<std::string> args = {"30", "xdotool", "key", "--window", std::to_string(window), "--delay", "0"};
    // For "ab" the keys are 0x62, Home, 0x61, Home: the b is typed first and the a then lands
    // before it.
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        // The keysym of an ASCII character is its code.
        char keysym[8];
        std::snprintf(keysym, sizeof keysym, "0x%02x", static_cast<unsigned char>(*c));
        args.push_back(keysym);
        args.push_back("Home");
    }
    platform::run_program({"timeout", args, folder, log});
}

Taken wait_until_taken(void* display, unsigned long window, int ms, const std::string& what, WaitPlace place) {
    Display* x = static_cast<Display*>(display);
    // Counts on across calls, so a late answer to an earlier ping does not pass for this one's.
    static long pings = 0;
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = window;
    ping.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "_NET_WM_PING", False));
    // The time stamp, which comes back unchanged, tells this ping's answer from others.
    ping.xclient.data.l[1] = ++pings;
    ping.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(x, window, False, NoEventMask, &ping);
    XSync(x, False);
    // The window field is not compared, since a client sends the ping back to the root window;
    // data.l[2] tells which window was asked.
    auto is_answer = [](Display*, XEvent* event, XPointer sent) -> int {
        const XClientMessageEvent& asked = reinterpret_cast<XEvent*>(sent)->xclient;
        return event->type == ClientMessage && event->xclient.message_type == asked.message_type &&
            event->xclient.data.l[0] == asked.data.l[0] && event->xclient.data.l[1] == asked.data.l[1] &&
            event->xclient.data.l[2] == asked.data.l[2];
    };
    Wait wait(what, ms, place);
    for (;;) {
        XEvent answer;
        // Looked for before the window is checked, so a program that answers and then closes its
        // window counts as yes.
        if (XCheckIfEvent(x, &answer, is_answer, reinterpret_cast<XPointer>(&ping))) return Taken::yes;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return Taken::gone;
        if (!wait.time_left()) break;
        usleep(20000);
    }
    wait.give_up();
    return Taken::no;
}
