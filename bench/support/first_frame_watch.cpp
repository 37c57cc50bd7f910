// Watches a program's window appear on an X display and reports when the game first shows in
// it: the milliseconds from just before the program is started to the first moment the window's
// pixels on the screen hold a picture (most sampled pixels neither black nor what the screen
// showed there before the window came). That is the first presented frame with something in
// it, seen from outside, so it measures any build alike; black frames drawn while the game
// loads do not count. The program is ended once seen.
//   first_frame_watch WIDTH HEIGHT PROGRAM [ARGS...]    prints "MS" (exit 0), or a line on
//   standard error and exit 1 when nothing shows within 30 s or the program ends first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The mapped top-level window of exactly this size (the program's), or 0.
Window FindWindow(Display* display, Window root, int width, int height, int& x, int& y) {
    Window root_back = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root_back, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        if (a.width != width || a.height != height) continue;
        Window child = 0;
        XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
        found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// Rows across the window, an eighth of its height apart.
constexpr int kRows = 7;

// The screen's pixels on the sampled rows of the rectangle (x, y, width, height).
bool SampleRows(Display* display, Window root, int x, int y, int width, int height, std::vector<unsigned long>& out) {
    out.clear();
    for (int r = 1; r <= kRows; ++r) {
        XImage* image = XGetImage(display, root, x, y + height * r / (kRows + 1), static_cast<unsigned>(width), 1,
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        for (int i = 0; i < width; ++i) out.push_back(XGetPixel(image, i, 0) & 0xFFFFFFul);
        XDestroyImage(image);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: first_frame_watch WIDTH HEIGHT PROGRAM [ARGS...]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    // A busy virtual display may refuse a connection for a moment.
    Display* display = XOpenDisplay(nullptr);
    for (int i = 0; !display && i < 40; ++i) {
        usleep(50000);
        display = XOpenDisplay(nullptr);
    }
    if (!display || width <= 0 || height <= 0) {
        std::fprintf(stderr, "first_frame_watch: %s\n", display ? "bad size" : "no X display");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen{};
    XGetWindowAttributes(display, root, &screen);
    // What the screen shows before the window: the window may first show it through.
    std::vector<unsigned long> before, now;
    SampleRows(display, root, 0, 0, std::min(width, screen.width), std::min(height, screen.height), before);

    const double t0 = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        // The program's own output would mix with the figure.
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    int x = -1, y = -1, status = 0;
    double seen = -1.0;
    while (NowMs() - t0 < 30000.0) {
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_frame_watch: %s ended before it showed anything\n", argv[3]);
            return 1;
        }
        if (x < 0 && !FindWindow(display, root, width, height, x, y)) {
            usleep(500);
            continue;
        }
        if (x >= 0 && x + width <= screen.width && y + height <= screen.height &&
            SampleRows(display, root, x, y, width, height, now)) {
            std::size_t shown = 0;
            for (std::size_t i = 0; i < now.size(); ++i)
                shown += now[i] != 0 && !(x == 0 && y == 0 && i < before.size() && now[i] == before[i]);
            if (shown * 2 > now.size()) {
                seen = NowMs() - t0;
                break;
            }
        }
        usleep(500);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    if (seen < 0) {
        std::fprintf(stderr, "first_frame_watch: nothing showed in %s's window within 30 s\n", argv[3]);
        return 1;
    }
    std::printf("%.0f\n", seen);
    return 0;
}
