#!/usr/bin/env python3
"""Takes the focus away from a window and back, then presses Escape in it, through Xlib and
the XTest extension (libX11, libXtst). For the pause window test: a window that loses the
focus must pause; Escape then resumes it and P pauses it again, and Ctrl+Q closes the game so
that it writes its screenshot.

usage: focus_loss.py SECONDS_BEFORE   (DISPLAY names the display; the game's is the newest window)
"""
import ctypes
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

NONE, REVERT_TO_NONE, XK_ESCAPE, XK_P, XK_Q, XK_CONTROL_L = 0, 0, 0xFF1B, 0x70, 0x71, 0xFFE3


def newest_window(display):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                   ctypes.byref(children), ctypes.byref(count))
    return children[count.value - 1] if count.value else None


def focus(display, window, seconds):
    x11.XSetInputFocus(display, window, REVERT_TO_NONE, 0)
    x11.XFlush(display)
    time.sleep(seconds)


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("focus_loss: cannot open the display")
time.sleep(float(sys.argv[1]))
window = newest_window(display)
if window is None:
    sys.exit("focus_loss: no window")
focus(display, window, 0.5)   # the window has the focus ...
focus(display, NONE, 1.5)     # ... and loses it: the game pauses
focus(display, window, 0.5)   # back, still paused


def press(*keysyms):
    codes = [x11.XKeysymToKeycode(display, k) for k in keysyms]
    for code in codes:
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
    for code in reversed(codes):
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
    time.sleep(0.5)


press(XK_ESCAPE)               # resumed
press(XK_P)                    # paused again
press(XK_CONTROL_L, XK_Q)      # closed
