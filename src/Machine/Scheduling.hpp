#pragma once
// How the threads that work beside the window are scheduled. They take every core the process may run on, and the
// window's thread still answers because they give way to it: on Linux each worker runs in the batch scheduling
// class, which keeps its share of the processors but lets a waking thread of the ordinary class, the window's,
// take the processor from it at once. A higher nice value would give way too, but it shrinks the workers' share:
// beside a busy program the load starved, and the window's own frames grew longer with it (a starved worker may
// hold what the window's thread waits for, the process's memory-map lock among it); the idle class would starve
// them more. Only a thread made for the work, which ends with it, takes the class; the threads it starts inherit
// it.

namespace tavren::machine {

/// Puts the calling thread in the workers' scheduling class (Linux's SCHED_BATCH, its nice value kept) where it
/// runs in the ordinary class; a thread in another class (idle, real-time) keeps its own. For threads made for
/// the work alone. Does nothing outside Linux or where the system refuses.
void scheduleAsWorker();

}  // namespace tavren::machine
