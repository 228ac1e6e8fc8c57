// Keeps a library target valid while it has no modules yet.
