/*
 * Plays numbered runs in forked processes and hands the results over in order, in the calling
 * process. Each run has a ticket in shared memory: a worker claims it, writes the result and marks
 * it done, while Await polls the tickets one by one and hires workers as needed. A worker that
 * dies costs only the run it had claimed, which arrives without a result. With a single job
 * everything runs in the calling process, without that protection.
 */
#include "tools/autoplay/workers.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <span>
#include <system_error>
#include <thread>

namespace tools {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);

/// One run, in memory that all the processes share.
struct Ticket {
    std::atomic<pid_t> worker = 0;  ///< Who has claimed it.
    std::atomic<bool> isDone = false;
    RunResult result;
};

class WorkerPool {
public:
    WorkerPool(int count, const std::function<RunResult(int)>& play) : play(play) {
        void* memory = mmap(nullptr, sizeof(Ticket) * count, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "no room for the results");
        tickets = {static_cast<Ticket*>(memory), static_cast<std::size_t>(count)};
        std::uninitialized_default_construct(tickets.begin(), tickets.end());
    }

    ~WorkerPool() {
        for (const pid_t worker : workers) {
            // Workers may still be playing when receive has thrown; waiting for each leaves no
            // dead process behind.
            kill(worker, SIGKILL);
            waitpid(worker, nullptr, 0);
        }
        munmap(tickets.data(), tickets.size_bytes());
    }

    /// Waits for one run, with `jobs` workers at it for as long as there are runs to claim.
    std::optional<RunResult> Await(int index, int jobs) {
        const Ticket& ticket = tickets[index];
        while (!ticket.isDone) {
            // Reaping comes before the owner check, which takes a missing owner for dead. The
            // owner may have finished just before it exited, so the return reads isDone again.
            std::erase_if(workers, [](pid_t worker) { return waitpid(worker, nullptr, WNOHANG) != 0; });
            if (const pid_t owner = ticket.worker; owner != 0 && !workers.Contains(owner)) break;
            while (workers.Count() < jobs && tickets.back().worker == 0) Hire();
            std::this_thread::sleep_for(kPollInterval);
        }
        return ticket.isDone ? std::optional(ticket.result) : std::nullopt;
    }

private:
    void Hire() {
        // A child inherits unwritten output and would print it a second time.
        std::fflush(nullptr);
        const pid_t worker = fork();
        if (worker < 0) throw std::system_error(errno, std::generic_category(), "cannot start a worker");
        if (worker == 0) Work();
        workers.push_back(worker);
    }

    [[noreturn]] void Work() {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const pid_t self = getpid();
        try {
            for (int index = 0; index < std::ssize(tickets); ++index) {
                Ticket& ticket = tickets[index];
                // A failed exchange overwrites nobody with the owner's id, so it starts at 0 for
                // every ticket.
                if (pid_t nobody = 0; !ticket.worker.compare_exchange_strong(nobody, self)) continue;
                ticket.result = play(index);
                // Set last, so that whoever sees it true sees a whole result.
                ticket.isDone = true;
            }
        } catch (const std::exception& error) {
            engine::Log::Error("{}", error.what());
        }
        _exit(0);  // What is on the stack and in the statics belongs to the parent.
    }

    const std::function<RunResult(int)>& play;
    std::span<Ticket> tickets;
    engine::List<pid_t> workers;
};

}  // namespace

void PlayInWorkers(int count, int jobs, const std::function<RunResult(int)>& play,
                   const std::function<void(int, std::optional<RunResult>)>& receive) {
    jobs = std::min(jobs, count);
    if (jobs <= 1) {
        for (int index = 0; index < count; ++index) receive(index, play(index));
        return;
    }
    WorkerPool pool(count, play);
    for (int index = 0; index < count; ++index) receive(index, pool.Await(index, jobs));
}

}  // namespace tools
