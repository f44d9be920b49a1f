// Octave sets octave_signal_caught from its SIGINT handler; octave_quit()
// then throws the interrupt Octave gives any of its own functions.
#include <mex.h>
#include <octave/quit.h>

#include "host_interrupt.h"

bool hostInterruptPending() {
    return octave_signal_caught != 0 || octave_interrupt_state > 0;
}

void hostInterrupt() {
    octave_quit();
    mexErrMsgIdAndTxt("smallworld:interrupted", "interrupted");  // when Octave had already taken the signal
    throw;  // not reached: mexErrMsgIdAndTxt does not return
}
