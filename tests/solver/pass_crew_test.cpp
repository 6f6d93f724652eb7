// The crew's waits and its helpers: no waiter is left asleep, helpers take units of every
// open pass, and the run's threads come from the processors the process may use.
#include "solver/pass_crew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

using namespace resist_model;

// Yields until `done()` holds, for at most `seconds`; false when it never did. Every wait of
// these tests is bounded, so that a lost wake-up fails a case instead of hanging the run.
template <class Done>
bool Await(Done done, double seconds = 30.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Ends the run with a failure when the case has not ended within `seconds`: a wake-up lost
// inside the crew leaves a thread waiting that nothing outside can free.
class Deadline {
public:
    Deadline(const char* awaited, double seconds)
        : watch_([ended = ended_.get_future(), awaited, seconds] {
              if (ended.wait_for(std::chrono::duration<double>(seconds)) !=
                  std::future_status::ready) {
                  ADD_FAILURE() << awaited << " did not end within " << seconds << " s";
                  std::fflush(stdout);
                  std::_Exit(1);
              }
          }) {}
    ~Deadline() {
        ended_.set_value();
        watch_.join();
    }

private:
    std::promise<void> ended_;
    std::thread watch_;
};

// A waiter spins through a time slice of another program (a few milliseconds) before it
// sleeps; then the last increment must wake it, and an earlier one must not end its wait.
TEST(PassCrewTest, TheLastUnitWakesAWaiterThatSleeps) {
    const auto start = std::chrono::steady_clock::now();
    for (Spin spin; spin.Wait();) {
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));

    WaitWord done;
    done.Increment(3);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        done.WaitFor(3);
        returned = true;
    });
    done.Increment(3);
    EXPECT_TRUE(Await([&] { return done.Sleeping(); })) << "the waiter never slept";
    EXPECT_FALSE(returned);
    done.Increment(3);
    EXPECT_TRUE(Await([&] { return returned.load(); }, 10.0))
        << "the last increment did not wake the waiter";
    done.Publish(3);  // frees a waiter left asleep, so that the case ends either way
    waiter.join();
}

// More threads than most machines have cores, so that waiters lose their cores and sleep:
// each takes its turn of a count passed round the ring, and every turn must wake the next.
TEST(PassCrewTest, ACountPassedRoundARingWakesEveryWaiter) {
    const Deadline deadline("the ring", 120.0);
    constexpr int kThreads = 12, kRounds = 300;
    WaitWord turn;
    std::vector<std::thread> ring;
    for (int t = 0; t < kThreads; ++t) {
        ring.emplace_back([&turn, t] {
            for (int r = 0; r < kRounds; ++r) {
                const auto mine = static_cast<std::uint32_t>(r * kThreads + t);
                turn.WaitFor(mine);
                turn.Publish(mine + 1);
            }
        });
    }
    for (std::thread& thread : ring) thread.join();
    EXPECT_EQ(turn.Count(), static_cast<std::uint32_t>(kThreads * kRounds));

    // The last of several increments wakes the one waiting for all of them.
    WaitWord done;
    for (int r = 0; r < 50; ++r) {
        done.Reset();
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t)
            workers.emplace_back([&done] { done.Increment(kThreads); });
        done.WaitFor(kThreads);
        EXPECT_EQ(done.Count(), static_cast<std::uint32_t>(kThreads));
        for (std::thread& worker : workers) worker.join();
    }
}

// Two stages run passes side by side while three helpers join them: every unit runs once,
// every pass has units run by a helper (its first unit waits for one), and the helpers end
// once both seats are left, one long after the other.
TEST(PassCrewTest, HelpersTakeUnitsOfEveryOpenPassUntilEverySeatIsLeft) {
    const Deadline deadline("the passes", 120.0);
    PassCrew crew(2);
    crew.AddHelpers(3);
    EXPECT_TRUE(crew.Helped());
    std::vector<std::thread> helpers;
    for (int h = 0; h < 3; ++h) helpers.emplace_back([&crew] { crew.Help(); });
    auto stage = [&crew](int seat, int passes) {
        const std::thread::id own = std::this_thread::get_id();
        for (int pass = 0; pass < passes; ++pass) {
            std::vector<std::atomic<int>> times(64);
            std::atomic<bool> helped{false};
            crew.Run(seat, 64, [&](int u) {
                if (std::this_thread::get_id() != own) helped = true;
                if (u == 0) {
                    EXPECT_TRUE(Await([&] { return helped.load(); })) << "no helper came";
                }
                times[u].fetch_add(1);
            });
            for (int u = 0; u < 64; ++u) ASSERT_EQ(times[u].load(), 1) << seat << ", " << u;
        }
        crew.Leave();
    };
    std::thread other(stage, 1, 20);
    stage(0, 200);
    other.join();
    for (std::thread& helper : helpers) helper.join();
    EXPECT_FALSE(crew.Helped());
}

// The watch by a fake clock, in milliseconds, for a crew of 8 threads: waits beyond the
// spins over a tenth of the threads' time send a helper aside, one a window; one comes
// back once its probe time has come, the probe wait doubling after a try that failed and
// starting again after one that held, which brings back a helper a window.
TEST(CrewWatchTest, HelpersStepAsideWhileTheCrewWaitsAndComeBackLater) {
    constexpr std::int64_t ms = 1000000;
    CrewWatch watch;
    std::int64_t waited = 0;
    auto look = [&](std::int64_t at, std::int64_t more, int threads, int parked) {
        waited += more * ms;
        return watch.Look(at * ms, waited, threads, parked);
    };
    EXPECT_EQ(look(0, 0, 8, 0), 0);
    EXPECT_EQ(look(49, 40, 8, 0), 0);  // the window is not over
    EXPECT_EQ(look(50, 0, 8, 0), 0);   // 40 of 400: not over a tenth
    EXPECT_EQ(look(100, 41, 8, 0), -1);
    EXPECT_EQ(look(150, 36, 7, 1), -1);  // 36 of 350
    EXPECT_EQ(look(200, 0, 6, 2), 0);    // clear, but the probe is at 250
    EXPECT_EQ(look(250, 0, 6, 2), 1);
    EXPECT_EQ(look(300, 50, 7, 1), -1);  // the try failed: the next 200 later
    EXPECT_EQ(look(450, 0, 6, 2), 0);
    EXPECT_EQ(look(500, 0, 6, 2), 1);
    EXPECT_EQ(look(550, 0, 7, 1), 1);  // it held
    EXPECT_EQ(look(600, 0, 8, 0), 0);
    EXPECT_EQ(look(650, 50, 8, 0), -1);  // the probe wait starts again at 100
    EXPECT_EQ(look(700, 0, 7, 1), 0);
    EXPECT_EQ(look(750, 0, 7, 1), 1);

    // Only waits of over a millisecond count, and they count whole.
    EXPECT_EQ(CountedWait(900000), 0);
    EXPECT_EQ(CountedWait(1100000), 1100000);
    // A step aside leaves one place fewer than helpers work, however many places there were.
    EXPECT_EQ(PlacesAfter(-1, INT_MAX, 3), 2);
    EXPECT_EQ(PlacesAfter(-1, 1, 3), 0);
    EXPECT_EQ(PlacesAfter(-1, 0, 0), 0);
    EXPECT_EQ(PlacesAfter(1, 2, 2), 3);
    EXPECT_EQ(PlacesAfter(0, INT_MAX, 3), INT_MAX);
}

// A fake /proc and /sys: the least quota of the cgroup and its ancestors counts, rounded
// up, in either version's files; a controller other than cpu, "max" and -1 set none. The
// processors are those of the affinity set (as taskset -c 0 leaves one), or the quota's
// where that is less.
TEST(ProcessorsTest, TheAffinitySetAndACgroupQuotaLimitTheProcessors) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() /
                          ("zentrik_processors_" + std::to_string(getpid()));
    auto put = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    fs::remove_all(root);
    EXPECT_EQ(QuotaProcessors(root.string()), 0);  // nothing to read

    put("proc/self/cgroup", "0::/user.slice/app\n");
    put("proc/self/mountinfo",
        "22 1 0:20 / /proc rw - proc proc rw\n"
        "30 22 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw\n");
    put("sys/fs/cgroup/user.slice/app/cpu.max", "max 100000\n");
    EXPECT_EQ(QuotaProcessors(root.string()), 0);
    put("sys/fs/cgroup/user.slice/cpu.max", "250000 100000\n");
    EXPECT_EQ(QuotaProcessors(root.string()), 3);
    put("sys/fs/cgroup/user.slice/app/cpu.max", "120000 100000\n");
    EXPECT_EQ(QuotaProcessors(root.string()), 2);
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_LE(UsableProcessors(), CPU_COUNT(&all));
    EXPECT_EQ(UsableProcessors(root.string()), std::min(2, CPU_COUNT(&all)));
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableProcessors(root.string()), 1);
    EXPECT_EQ(UsableProcessors(), 1);
    sched_setaffinity(0, sizeof all, &all);

    // Version 1, the mount showing the hierarchy from /docker on; a cpuset hierarchy with
    // files of the same names does not count.
    put("proc/self/cgroup", "5:cpuset:/docker/abc\n4:cpu,cpuacct:/docker/abc\n");
    put("proc/self/mountinfo",
        "40 30 0:35 /docker /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
        "41 30 0:36 / /sys/fs/cgroup/cpuset rw - cgroup cgroup rw,cpuset\n");
    put("sys/fs/cgroup/cpuset/docker/abc/cpu.cfs_quota_us", "100000\n");
    put("sys/fs/cgroup/cpuset/docker/abc/cpu.cfs_period_us", "100000\n");
    put("sys/fs/cgroup/cpu,cpuacct/abc/cpu.cfs_quota_us", "-1\n");
    put("sys/fs/cgroup/cpu,cpuacct/abc/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(QuotaProcessors(root.string()), 0);
    put("sys/fs/cgroup/cpu,cpuacct/abc/cpu.cfs_quota_us", "50000\n");
    EXPECT_EQ(QuotaProcessors(root.string()), 1);
    fs::remove_all(root);
}

}  // namespace
