// MATLAB says a pending Ctrl-C through libut's utIsInterruptPending, which
// MEX files of many toolboxes use though MathWorks does not document it;
// built with: mex ... octave/host_matlab.cpp -lut
#include <mex.h>

#include "host_interrupt.h"

extern "C" bool utIsInterruptPending();

bool hostInterruptPending() {
    return utIsInterruptPending();
}

void hostInterrupt() {
    mexErrMsgIdAndTxt("smallworld:interrupted", "interrupted");
    throw;  // not reached: mexErrMsgIdAndTxt does not return
}
