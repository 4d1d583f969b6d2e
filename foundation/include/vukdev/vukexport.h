// Symbols of libvukdev that other files of the system may call.
// The library is built with hidden visibility: whatever lacks
// VUK_EXPORT stays private to it.
#ifndef VUKDEV_VUKEXPORT_H
#define VUKDEV_VUKEXPORT_H

#define VUK_EXPORT __attribute__((visibility("default")))

#endif
