// When the session asks the program to end (SIGTERM, SIGHUP, or SIGINT from a terminal), its
// windows are closed, so that it ends as it does when the user closes the window: the destroy
// handler runs and the exit code is 0.
#pragma once

namespace Affine {

void CloseWindowsWhenTheSessionEnds();

}  // namespace Affine
