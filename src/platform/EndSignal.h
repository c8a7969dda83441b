// The session's end arriving as a signal (SIGTERM from a log-out or a service
// manager, SIGHUP when the terminal goes, SIGINT from Ctrl+C): the handler only
// sets a flag, and the main loop asks for it once a turn, keeps what the player
// would lose, and ends.
#pragma once

// Installs the handlers for SIGTERM, SIGHUP and SIGINT.
void installEndSignals();
// The signal that asked the program to end, or 0 when none has.
int endSignal();
// Forgets a signal that arrived (tests).
void clearEndSignal();
