/*
 * Reads window properties and parents straight from the X server. Each function opens its own
 * display connection and closes it before returning, so the calls share no state and need no
 * order.
 */
#include "support/x11_icons.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdexcept>

namespace sandikar_test {

namespace {

Display* open_display() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) throw std::runtime_error("cannot open the X display");
  return display;
}

}  // namespace

unsigned long wrapper_of(unsigned long toplevel) {
  Display* display = open_display();
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  // XQueryTree hands out the list of children along with the parent; the list belongs to the
  // caller and must be freed even though only the parent is wanted.
  if (XQueryTree(display, toplevel, &root, &parent, &children, &count) && children != nullptr) XFree(children);
  XCloseDisplay(display);
  return parent;
}

std::vector<std::pair<long, long>> offered_icon_sizes(unsigned long window) {
  Display* display = open_display();
  const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, property, 0, 1L << 20, False, XA_CARDINAL, &type, &format, &count,
                     &remaining, &data);
  // Xlib hands 32-bit CARDINALs out as longs: width, height, then the pixels.
  std::vector<std::pair<long, long>> sizes;
  const long* values = reinterpret_cast<const long*>(data);
  // Each image takes two values plus one per pixel: a 16 by 16 icon fills 2 + 256 = 258, so the
  // next width is at index 258. The test on i + 1 makes sure that both width and height are there
  // to read.
  for (unsigned long i = 0; data != nullptr && i + 1 < count; i += 2 + values[i] * values[i + 1]) {
    sizes.emplace_back(values[i], values[i + 1]);
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return sizes;
}

}  // namespace sandikar_test
