// When the session asks the program to end (SIGTERM, SIGHUP, or SIGINT from a terminal), its
// windows are closed, so that it ends as it does when the user closes the window: the destroy
// handler runs and the exit code is 0.
#pragma once

namespace Affine {

// First thing in the program, before the window exists: from here on these signals are caught and
// wait for the event loop, however early they come.
void CatchSessionEndSignals();
// Once the application object exists: a caught signal closes the windows as soon as the event loop
// runs (at once, if one came before).
void CloseWindowsWhenTheSessionEnds();

}  // namespace Affine
