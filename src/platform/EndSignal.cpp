#include "platform/EndSignal.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t gEndSignal = 0;

extern "C" void noteEndSignal(int number) { gEndSignal = number; }

}  // namespace

void installEndSignals() {
    struct sigaction action = {};
    action.sa_handler = noteEndSignal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts start again; the loop looks at the flag each turn.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);
}

int endSignal() { return gEndSignal; }

void clearEndSignal() { gEndSignal = 0; }
