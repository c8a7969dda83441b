/* Starts a program and reports how long its first window took to appear:
 * watches the X root window for the first top-level window mapped after the
 * start, prints "window MS" (from just before the program's start), then ends
 * the program (SIGTERM) LINGER_MS later and waits for it.
 * Built and used by scripts/measure-pacing.sh:
 *   cc -O2 scripts/start-watch.c -lX11 -o start-watch
 *   start-watch LINGER_MS PROGRAM [ARGUMENTS...] */
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: start-watch LINGER_MS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    int linger = atoi(argv[1]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "start-watch: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    double start = nowMs();
    pid_t child = fork();
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    double shown = -1;
    int fd = ConnectionNumber(display);
    while (shown < 0 && nowMs() - start < 60000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect && shown < 0) shown = nowMs() - start;
        }
        if (shown >= 0 || waitpid(child, NULL, WNOHANG) == child) break;
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, 100);
    }
    if (shown >= 0)
        printf("window %.1f\n", shown);
    else
        printf("window none\n");
    fflush(stdout);
    usleep((useconds_t)linger * 1000);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    return shown >= 0 ? 0 : 1;
}
