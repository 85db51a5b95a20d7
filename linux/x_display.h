#pragma once
// Xlib's connection type, declared without <X11/Xlib.h>: Xlib defines Status as a macro (int),
// which turns model/error.h's Status into an int in every file that sees Xlib first. Headers
// that use the model's errors, or may be included before them, declare ::Display from here.
typedef struct _XDisplay Display;
