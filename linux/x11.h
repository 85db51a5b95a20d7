#pragma once
// Xlib and its extensions, for the .cpp files of this folder only. Include it after every
// other header of the project: Xlib defines macros (Status, Bool, None, True, False) that
// would rewrite the project's own names. Status is taken back here, as veltrane::Status is
// used beside Xlib; Xlib's own functions that return it are declared as int by then.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#undef Status
