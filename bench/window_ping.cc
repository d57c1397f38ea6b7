// Asks a window, again and again, whether its program still answers, as a window manager
// does (_NET_WM_PING), and prints the longest wait for an answer: about the longest time
// the window's thread did not dispatch its events. The Qt window and Wine's windows both
// answer on the thread that owns the window, while it dispatches.
//   window_ping WINDOW_ID SECONDS
// Runs until the window is gone or SECONDS have passed; prints
//   pings N answered M longest_wait_ms L
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

bool window_gone = false;

int NoteMissingWindow(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow) window_gone = true;
  return 0;
}

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_ping WINDOW_ID SECONDS\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const auto length = std::chrono::duration<double>(std::strtod(argv[2], nullptr));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_ping: no display\n");
    return 1;
  }
  XSetErrorHandler(NoteMissingWindow);
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  // The answer goes to the root window, to the clients that watch it (Qt) or its children
  // (Wine).
  XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
  XSelectInput(display, window, StructureNotifyMask);

  std::map<long, Clock::time_point> waiting;  // by the ping's number
  long sent = 0, answered = 0;
  double longest = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point next_ping = start;
  while (!window_gone && Clock::now() - start < length) {
    if (Clock::now() >= next_ping) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(ping);
      event.xclient.data.l[1] = ++sent;  // the "time stamp" comes back unchanged
      event.xclient.data.l[2] = static_cast<long>(window);
      waiting[sent] = Clock::now();
      XSendEvent(display, window, False, NoEventMask, &event);
      XFlush(display);
      next_ping += std::chrono::milliseconds(10);
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == window) window_gone = true;
      if (event.type != ClientMessage || event.xclient.message_type != protocols ||
          static_cast<Atom>(event.xclient.data.l[0]) != ping ||
          static_cast<Window>(event.xclient.data.l[2]) != window) {
        continue;
      }
      const auto found = waiting.find(event.xclient.data.l[1]);
      if (found == waiting.end()) continue;
      longest = std::max(longest, Milliseconds(Clock::now() - found->second));
      waiting.erase(found);
      ++answered;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    (void)poll(&connection, 1, 2);
  }
  // A ping still unanswered at the end has waited at least this long.
  if (!window_gone) {
    for (const auto& entry : waiting)
      longest = std::max(longest, Milliseconds(Clock::now() - entry.second));
  }
  std::printf("pings %ld answered %ld longest_wait_ms %.1f\n", sent, answered, longest);
  XCloseDisplay(display);
  return answered > 0 ? 0 : 1;
}
