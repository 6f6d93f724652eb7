#include "solver/pass_crew.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <sstream>
#include <vector>

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace resist_model {

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Where the waits of this thread beyond its spins are summed: its crew's count while it runs
// units of a crew, else nowhere.
thread_local std::atomic<std::int64_t>* t_waited = nullptr;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::string FileText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.append(buffer, got);
        }
        std::fclose(file);
    }
    return text;
}

bool HasItem(const std::string& list, const std::string& item) {
    return ("," + list + ",").find("," + item + ",") != std::string::npos;
}

// The processors of the quota in one cgroup folder; 0 where it sets none.
int FolderQuota(const std::string& folder, bool version2) {
    long long quota = -1, period = 0;
    if (version2) {
        // "max 100000" or "150000 100000"
        std::istringstream(FileText(folder + "/cpu.max")) >> quota >> period;
    } else {
        std::istringstream(FileText(folder + "/cpu.cfs_quota_us")) >> quota;
        std::istringstream(FileText(folder + "/cpu.cfs_period_us")) >> period;
    }
    if (quota <= 0 || period <= 0) return 0;
    return static_cast<int>(std::min<long long>(INT_MAX, (quota + period - 1) / period));
}

}  // namespace

bool Spin::Wait() {
    Pause();
    if (++pauses_ % kSpinClockPauses != 1) return true;
    const std::int64_t now = Now();
    if (since_ == 0) since_ = now;
    return now < since_ + kSpinNanoseconds;
}

void WaitWord::Publish(std::uint32_t count) {
    if (word_.exchange(count, std::memory_order_acq_rel) & kSleeper) Wake();
}

void WaitWord::Increment(std::uint32_t last) {
    const std::uint32_t before = word_.fetch_add(1, std::memory_order_acq_rel);
    if ((before & ~kSleeper) + 1 == last && (before & kSleeper)) Wake();
}

void WaitWord::Wake() {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word_), FUTEX_WAKE_PRIVATE, INT_MAX,
            nullptr, nullptr, 0);
}

void WaitWord::WaitFor(std::uint32_t count) {
    Spin spin;
    std::uint32_t seen = word_.load(std::memory_order_acquire);
    while ((seen & ~kSleeper) < count) {
        if (spin.Wait()) {
            seen = word_.load(std::memory_order_acquire);
            continue;
        }
        // Marked before sleeping: a thread that moves the count after the mark sees it and
        // wakes this one; the kernel sleeps only while the word is still what was seen.
        if (!(seen & kSleeper) &&
            !word_.compare_exchange_weak(seen, seen | kSleeper, std::memory_order_acquire)) {
            continue;
        }
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word_), FUTEX_WAIT_PRIVATE,
                seen | kSleeper, nullptr, nullptr, 0);
        seen = word_.load(std::memory_order_acquire);
    }
    if (t_waited && spin.Since() != 0) {
        // Short waits touch the shared sum not at all: every pass has some.
        const std::int64_t counted = CountedWait(Now() - spin.Since());
        if (counted > 0) t_waited->fetch_add(counted, std::memory_order_relaxed);
    }
}

std::int64_t CountedWait(std::int64_t nanoseconds) {
    return nanoseconds > kLongWaitNanoseconds ? nanoseconds : 0;
}

int CrewWatch::Look(std::int64_t now, std::int64_t waited, int threads, int parked) {
    if (since_ < 0) {
        since_ = now;
        waited_ = waited;
        return 0;
    }
    const std::int64_t span = now - since_;
    if (span < kWatchWindow) return 0;
    const bool crowded = (waited - waited_) * kCrowdedShare > span * std::max(1, threads);
    since_ = now;
    waited_ = waited;
    const bool probed = probing_;
    probing_ = false;
    if (crowded) {
        if (probed) probe_wait_ = std::min(2 * probe_wait_, kLastProbe);
        probe_at_ = now + probe_wait_;
        return -1;
    }
    if (probed) probe_wait_ = kFirstProbe;
    probing_ = parked > 0 && now >= probe_at_;
    return probing_ ? 1 : 0;
}

int QuotaProcessors(const std::string& root) {
    // Lines "id:controllers:path"; version 2 has id 0 and no controllers.
    std::string path2, path1;
    std::istringstream groups(FileText(root + "/proc/self/cgroup"));
    for (std::string line; std::getline(groups, line);) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            path2 = line.substr(second + 1);
        } else if (HasItem(controllers, "cpu")) {
            path1 = line.substr(second + 1);
        }
    }
    // Lines "id parent device root mount-point options [tags] - type source super-options".
    int processors = 0;
    std::istringstream mounts(FileText(root + "/proc/self/mountinfo"));
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string skip, mount_root, mount_point, field, type, source, options;
        fields >> skip >> skip >> skip >> mount_root >> mount_point;
        while (fields >> field && field != "-") {
        }
        fields >> type >> source >> options;
        const bool version2 = type == "cgroup2" && !path2.empty();
        if (!version2 && !(type == "cgroup" && HasItem(options, "cpu") && !path1.empty())) {
            continue;
        }
        // The cgroup's path is seen from the root of the hierarchy, the mount may show a
        // part of it; each folder up to the mount's may set a quota, and the least counts.
        std::string relative = version2 ? path2 : path1;
        if (mount_root != "/" && relative.compare(0, mount_root.size(), mount_root) == 0) {
            relative.erase(0, mount_root.size());
        }
        for (;;) {
            const int quota = FolderQuota(root + mount_point + relative, version2);
            if (quota > 0) processors = processors > 0 ? std::min(processors, quota) : quota;
            const std::size_t slash = relative.find_last_of('/');
            if (relative.empty() || slash == std::string::npos) break;
            relative.erase(slash);
        }
    }
    return processors;
}

int UsableProcessors(const std::string& root) {
    cpu_set_t set;
    long processors = sched_getaffinity(0, sizeof set, &set) == 0
                          ? CPU_COUNT(&set)
                          : sysconf(_SC_NPROCESSORS_ONLN);
    const int quota = QuotaProcessors(root);
    if (quota > 0) processors = std::min<long>(processors, quota);
    return static_cast<int>(std::clamp<long>(processors, 1, INT_MAX));
}

PassCrew::PassCrew(int seats)
    : seats_(new Seat[seats > 0 ? seats : 1]), seat_count_(seats > 0 ? seats : 1),
      occupied_(seat_count_), places_(INT_MAX) {}

bool PassCrew::TakeUnit(Seat& seat) {
    std::uint64_t state = seat.state.load(std::memory_order_acquire);
    for (;;) {
        if (((state >> 32) & 1) == 0) return false;
        // Read before the claim; a claim on a pass that has since closed fails, so a value
        // of a later pass is never used.
        const int units = seat.units.load(std::memory_order_relaxed);
        const std::function<void(int)>* body = seat.body.load(std::memory_order_relaxed);
        const auto unit = static_cast<std::uint32_t>(state);
        if (unit >= static_cast<std::uint32_t>(units)) return false;
        if (seat.state.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            (*body)(static_cast<int>(unit));
            seat.done.Increment(static_cast<std::uint32_t>(units));
            return true;
        }
    }
}

void PassCrew::Run(int seat_index, int units, const std::function<void(int)>& body) {
    if (units <= 0) return;
    Seat& seat = seats_[seat_index];
    seat.units.store(units, std::memory_order_relaxed);
    seat.body.store(&body, std::memory_order_relaxed);
    seat.done.Reset();
    const std::uint64_t pass = (seat.state.load(std::memory_order_relaxed) >> 32) + 1;
    // Sequentially consistent with the sleepers' count: either a helper about to sleep sees
    // the pass, or this thread sees the helper and wakes it.
    seat.state.store(pass << 32, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) Signal();
    t_waited = &waited_;
    while (TakeUnit(seat)) {
    }
    seat.done.WaitFor(static_cast<std::uint32_t>(units));
    t_waited = nullptr;
    seat.state.store((pass + 1) << 32, std::memory_order_release);
    Look();
}

void PassCrew::Look() {
    // One stage thread looks at a time; another one looks after its next pass.
    std::unique_lock<std::mutex> lock(watch_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    const int working = working_.load(std::memory_order_relaxed);
    const int step =
        watch_.Look(Now(), waited_.load(std::memory_order_relaxed),
                    occupied_.load(std::memory_order_relaxed) + working,
                    parked_.load(std::memory_order_relaxed));
    // Only this thread changes the places.
    places_.store(PlacesAfter(step, places_.load(std::memory_order_relaxed), working),
                  std::memory_order_relaxed);
    if (step > 0) Signal();
}

int PlacesAfter(int step, int places, int working) {
    if (step < 0) return std::max(0, std::min(places, working) - 1);
    if (step > 0) return places + 1;
    return places;
}

bool PassCrew::StepAside() {
    int working = working_.load(std::memory_order_relaxed);
    if (working <= places_.load(std::memory_order_relaxed) ||
        !working_.compare_exchange_strong(working, working - 1, std::memory_order_relaxed)) {
        return false;
    }
    // The places and the seats change before Signal takes the lock, so a change after the
    // check below wakes this helper.
    std::unique_lock<std::mutex> lock(sleep_mutex_);
    parked_.fetch_add(1, std::memory_order_relaxed);
    wake_.wait(lock, [&] {
        return occupied_.load(std::memory_order_acquire) == 0 ||
               working_.load(std::memory_order_relaxed) <
                   places_.load(std::memory_order_relaxed);
    });
    parked_.fetch_sub(1, std::memory_order_relaxed);
    working_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void PassCrew::Leave() {
    occupied_.fetch_sub(1, std::memory_order_seq_cst);
    Signal();
}

void PassCrew::Signal() {
    {
        std::lock_guard<std::mutex> lock(sleep_mutex_);
        ++signal_;
    }
    wake_.notify_all();
}

bool PassCrew::WorkOrEnd() const {
    if (occupied_.load(std::memory_order_seq_cst) == 0) return true;
    for (int s = 0; s < seat_count_; ++s) {
        const std::uint64_t state = seats_[s].state.load(std::memory_order_seq_cst);
        if (((state >> 32) & 1) != 0 &&
            static_cast<std::uint32_t>(state) <
                static_cast<std::uint32_t>(seats_[s].units.load(std::memory_order_relaxed))) {
            return true;
        }
    }
    return false;
}

void PassCrew::Help() {
    const int first = static_cast<int>(next_start_.fetch_add(1, std::memory_order_relaxed) %
                                       static_cast<unsigned>(seat_count_));
    t_waited = &waited_;
    working_.fetch_add(1, std::memory_order_relaxed);
    Spin spin;
    while (occupied_.load(std::memory_order_acquire) > 0) {
        if (StepAside()) {
            spin = Spin();
            continue;
        }
        bool worked = false;
        for (int s = 0; s < seat_count_; ++s) {
            Seat& seat = seats_[(first + s) % seat_count_];
            while (TakeUnit(seat)) worked = true;
        }
        if (worked) {
            spin = Spin();
        } else if (!spin.Wait()) {
            std::unique_lock<std::mutex> lock(sleep_mutex_);
            const std::uint32_t seen = signal_;
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            if (!WorkOrEnd()) wake_.wait(lock, [&] { return signal_ != seen; });
            sleepers_.fetch_sub(1, std::memory_order_seq_cst);
            spin = Spin();
        }
    }
    working_.fetch_sub(1, std::memory_order_relaxed);
    helping_.fetch_sub(1, std::memory_order_relaxed);
    t_waited = nullptr;
}

}  // namespace resist_model
