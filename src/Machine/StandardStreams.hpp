#pragma once
// What the program writes to its standard streams never ends it and never lands anywhere else. A stream whose
// reader has gone (a pipe into a `tee` that ended, a launcher that captured the output and exited) would kill the
// program with SIGPIPE at the first line written there, with the user's unsaved work; SIGPIPE is ignored instead, and
// a write there fails and is lost. A standard descriptor that came closed (`tavren take3.wav 2>&-`) would be the
// number the next file, socket or X connection opened takes, and the program's, SDL's and the libraries' lines for
// standard error would be written into it; it is opened on /dev/null first.
#include <stdexcept>

namespace tavren::machine {
/// A standard descriptor came closed and /dev/null could not be opened in its place: the program cannot keep its
/// lines out of the files it opens. what() names the stream and the system's reason.
class StandardStreamUnguarded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Ignores SIGPIPE, and opens each of descriptors 0, 1 and 2 that is closed on /dev/null: 0 for reading, 1 and 2
/// for writing; an open one is left as it is. Call first thing in main, before anything opens a file, a socket or a
/// connection, while the process has one thread. Calls only async-signal-safe functions until it throws
/// StandardStreamUnguarded.
void guardStandardStreams();
}  // namespace tavren::machine
