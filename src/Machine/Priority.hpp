#pragma once
// The scheduling priority of the threads that work beside the window. They take every core the process may run
// on, and the window's thread still answers because they give way to it: on Linux a thread has a nice value of
// its own, and a worker's is the window's plus workerNiceIncrement. A nice value is a share of a processor, not a
// rank: beside a busy program the workers still get their share, where the idle scheduling class would leave
// them almost none. Raising a nice value is always allowed, lowering it back only with privilege, so only a
// thread made for the work, which ends with it, lowers itself; the threads it starts inherit its nice value.

namespace tavren::machine {

/// How far the workers' nice value lies above the window's thread's: a worker sharing a processor with the
/// window's thread gets about a tenth of the time the window's thread gets, and all of it while the window waits.
inline constexpr int workerNiceIncrement = 10;

/// Gives the calling thread the workers' priority: the nice value of the process's main thread (the window's)
/// plus workerNiceIncrement, at most 19; a thread already as low or lower keeps its own, so calling it again
/// changes nothing. For threads made for the work alone: nothing brings the priority back. Does nothing where
/// a thread has no nice value of its own (outside Linux) or the system refuses.
void lowerToWorkerPriority();

}  // namespace tavren::machine
