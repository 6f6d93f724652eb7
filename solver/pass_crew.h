#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace resist_model {

// The crew's tuned settings, each with the reason for its value (times in nanoseconds).
//
// kLongWaitNanoseconds: most waits between and inside passes last microseconds; on a fine
//   grid, where every thread streams its units from memory at once, a unit can wait a few
//   hundred for the one below it. A wait longer than a millisecond most likely waits for a
//   thread that another program has taken the core from, and such waits are what the
//   crew's watch counts.
// kSpinNanoseconds: a waiter still spins on for a time slice or two (a slice lasts a few
//   milliseconds). A program at a low priority takes a core for a slice now and then, and
//   a waiter that slept then would hand its own core to such a program too, whose slice the
//   kernel lets run out before the waiter gets its core back; the crew would then lose
//   slices on every core in turn. Past this the waiter sleeps, so that its core goes idle
//   and the kernel can move a thread there.
// kSpinClockPauses: a spinning waiter reads the clock once every this many pauses; a pause
//   is far shorter than a read, and this many still end a spin within microseconds of its
//   time.
// kWatchWindow: the watch weighs the waits of 50 ms of passes at a time, ten slices or more,
//   so that one lost slice does not decide, and a crowded crew is thinned within a tenth
//   of a second.
// kCrowdedShare: long waits over a tenth of the running threads' time send a helper aside.
//   A low-priority program costs the crew less than that, and fewer threads would cost it
//   more than its waits; a program of the same priority on a core costs far more.
// kFirstProbe, kLastProbe: a helper that stepped aside tries again after two windows, then
//   twice as long after each try that failed, up to 1.6 s: a crew that stays crowded loses
//   no more than one window in thirty-two to its tries.
constexpr std::int64_t kLongWaitNanoseconds = 1000000;
constexpr std::int64_t kSpinNanoseconds = 10000000;
constexpr int kSpinClockPauses = 32;
constexpr std::int64_t kWatchWindow = 50000000;
constexpr std::int64_t kCrowdedShare = 10;
constexpr std::int64_t kFirstProbe = 100000000;
constexpr std::int64_t kLastProbe = 1600000000;

// A count that threads of a crew wait on. A waiter spins for a time slice or two and then
// sleeps until the count reaches what it waits for: a thread that has lost its core to
// another program for longer would otherwise hold up its waiters while they keep their
// cores busy and the kernel has no idle core to move it to. The top bit of the word
// marks a sleeping waiter, so that a thread that moves the count makes a system call only
// when someone sleeps, and counts stay below 2^31.
class WaitWord {
public:
    std::uint32_t Count() const { return word_.load(std::memory_order_acquire) & ~kSleeper; }
    // Only while nobody waits on the word.
    void Reset() { word_.store(0, std::memory_order_relaxed); }
    // Sets the count, waking the waiters; one thread at a time sets it.
    void Publish(std::uint32_t count);
    // Adds one to the count, waking the waiters when it reaches `last`.
    void Increment(std::uint32_t last);
    // Returns once the count is at least `count`.
    void WaitFor(std::uint32_t count);
    // Some waiter sleeps on the word (it has spun past its time).
    bool Sleeping() const { return (word_.load(std::memory_order_acquire) & kSleeper) != 0; }

private:
    static constexpr std::uint32_t kSleeper = 0x80000000u;
    void Wake();
    std::atomic<std::uint32_t> word_{0};
};

// Pauses of a waiter that has nothing else to do, for a moment.
class Spin {
public:
    // False once the waiter has spun long enough and should sleep.
    bool Wait();
    // When the waiter first read the clock; 0 while it has not.
    std::int64_t Since() const { return since_; }

private:
    int pauses_ = 0;
    std::int64_t since_ = 0;
};

// The processors this process may run on: those of its affinity set, or fewer where a
// cgroup's CPU quota (its own or an ancestor's) gives it less time than that, rounded up.
// At least 1. `root` as for QuotaProcessors.
int UsableProcessors(const std::string& root = "");
// The processors a CPU quota amounts to, rounded up; 0 where no quota is set. `root`
// prefixes every path read (/proc/self/cgroup, /proc/self/mountinfo and the cgroup files),
// so tests can lay out a tree of their own.
int QuotaProcessors(const std::string& root = "");

// The part of a wait of a crew's thread that its watch counts: the whole of a wait longer
// than kLongWaitNanoseconds, nothing of a shorter one.
std::int64_t CountedWait(std::int64_t nanoseconds);

// How many helpers of a crew take units, decided from the crew's own waits alone.
//
// A wait longer than a millisecond waits for a thread of the crew that holds a unit but
// has no core: another program of the same or a higher priority runs there by turns, time
// slice by time slice, and every thread that meets that unit waits with it. Such a crew loses far
// more than the lost thread's share, and it gains it back only by running on fewer threads
// than the processors, so that the other program keeps a core to itself. A program at a low
// priority (a build run with nice) takes a core only for a slice now and then, so the
// crew's waits stay a small share of its time, and it keeps its threads: fewer would cost
// it more than those waits. Waits inside a crew whose threads all have cores end within
// a millisecond, so they count nothing.
//
// So every kWatchWindow nanoseconds of passes, the crew's threads' waits of over a millisecond
// are set against the time of the threads that run: more than one part in kCrowdedShare, and
// one helper steps aside, one a window until the windows are clear. One that stepped aside
// comes back kFirstProbe later to try again, twice as long after each try that failed, up
// to kLastProbe; a try that holds brings back one helper a window until all are back.
class CrewWatch {
public:
    // At `now`, the crew's threads have waited `waited` nanoseconds in all in waits of
    // over a millisecond, and `threads` of them run, `parked` helpers stepped aside. Returns -1 when one
    // helper more should step aside, +1 when one may come back, else 0.
    int Look(std::int64_t now, std::int64_t waited, int threads, int parked);

private:
    std::int64_t since_ = -1;  // the window's start
    std::int64_t waited_ = 0;  // waits before it
    std::int64_t probe_at_ = 0;
    std::int64_t probe_wait_ = kFirstProbe;
    bool probing_ = false;  // the last window brought a helper back
};

// The most helpers that may take units after the watch's step (as CrewWatch::Look returns
// it): one fewer than work now when one should step aside, since a place of a helper that
// never came would otherwise hide the step; one more when one may come back.
int PlacesAfter(int step, int places, int working);

// Threads of one run that share the work of the stages' parallel passes. Each stage that
// runs has a seat; its thread opens a pass there (a number of units of work), and every
// thread without a stage of its own takes units of whatever passes are open. Units are
// handed out in increasing order, so a unit may wait for lower units of its pass: those
// are already taken by threads that are running them. Helpers step aside and come back as
// a CrewWatch decides. Which threads run the units never changes a result.
class PassCrew {
public:
    explicit PassCrew(int seats);
    PassCrew(const PassCrew&) = delete;
    PassCrew& operator=(const PassCrew&) = delete;

    // Runs body(u) once for every u in 0..units-1 on this thread and any helpers, and
    // returns when all are done. Only the stage's own thread calls it for its seat.
    void Run(int seat, int units, const std::function<void(int)>& body);

    // Announces threads about to help (a negative count: that did not start), so that the
    // stages share their passes from the start.
    void AddHelpers(int count) { helping_.fetch_add(count, std::memory_order_relaxed); }
    // Takes units of open passes until every seat has been left. Each call must have been
    // announced by AddHelpers.
    void Help();
    // Some helper has been announced.
    bool Helped() const { return helping_.load(std::memory_order_relaxed) > 0; }
    // The stage thread of a seat has no more stages.
    void Leave();

private:
    struct alignas(64) Seat {
        // Pass number << 32 | next unit; an odd pass number means the pass is open.
        std::atomic<std::uint64_t> state{0};
        std::atomic<int> units{0};
        std::atomic<const std::function<void(int)>*> body{nullptr};
        alignas(64) WaitWord done;
    };
    // Runs one unit of the seat's open pass; false when it has none left to hand out.
    static bool TakeUnit(Seat& seat);
    // Some seat has an open pass with units to hand out, or every seat has been left.
    bool WorkOrEnd() const;
    // Wakes the helpers that sleep for want of work or stepped aside.
    void Signal();
    // Asks the watch, now and then, whether a helper should step aside or come back.
    void Look();
    // Steps aside while more helpers work than have places; false when it did not.
    bool StepAside();

    std::unique_ptr<Seat[]> seats_;
    int seat_count_;
    std::atomic<int> occupied_;
    std::atomic<int> helping_{0};
    std::atomic<unsigned> next_start_{0};  // helpers start at different seats
    std::atomic<int> working_{0};          // helpers that take units
    std::atomic<int> places_;              // the most helpers that may take units
    std::atomic<int> parked_{0};           // helpers that stepped aside
    // Nanoseconds the crew's threads waited in waits of over a millisecond, in all.
    std::atomic<std::int64_t> waited_{0};
    std::mutex watch_mutex_;
    CrewWatch watch_;  // guarded by watch_mutex_
    // Helpers that find no work for a while sleep on signal_ rather than keep a core busy
    // that a stage thread could use; so do those that stepped aside.
    std::mutex sleep_mutex_;
    std::condition_variable wake_;
    std::uint32_t signal_ = 0;  // guarded by sleep_mutex_
    std::atomic<int> sleepers_{0};
};

}  // namespace resist_model
