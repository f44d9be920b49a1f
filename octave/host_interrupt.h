// Ctrl-C as each host hears it, behind one seam: host_octave.cpp for
// Octave's mkoctfile --mex, host_matlab.cpp for MATLAB's mex; the build
// line names one.
#pragma once

// Whether the user asked to interrupt since the call began.
bool hostInterruptPending();

// Ends the call the host's own way for an interrupt (Octave: as any of its
// functions interrupted; MATLAB: error 'smallworld:interrupted').
[[noreturn]] void hostInterrupt();
