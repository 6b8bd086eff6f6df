#pragma once
// SIGTERM, SIGINT and SIGHUP end the program through its normal shutdown
// (the message loop ends, the window and the modules go, the year's
// connection commits and closes) instead of the embedded engine's own
// handlers, which shut the engine down under the running window.

// Holds the signals back while the program starts: called first in main,
// before any thread exists, so that the threads the engine starts hold them
// back too; a signal that comes meanwhile waits.
void RetemSinaisTermino();
// Installs the program's handlers over the engine's (loading the engine
// installs its own) and lets the signals in; one that waited is handled
// once the message loop runs. Needs the application object.
void InstalaSinaisTermino();
