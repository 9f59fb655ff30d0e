/*
 * Makes numbered tasks on several threads and hands their results over strictly in order. Each
 * thread claims the next number from an atomic counter, waits until that task's slot is free,
 * makes the task outside the lock and marks it made. It then uses the finished tasks in turn,
 * unless another thread is already doing so. One mutex guards this hand-over, and a failed make
 * ends the run once its turn comes.
 */
#include "platform/ordered_work.h"

#include "platform/processors.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class OrderedRun {
public:
    OrderedRun(std::size_t count, std::size_t slots, const std::function<bool(std::size_t, std::size_t)>& make,
               const std::function<void(std::size_t, std::size_t)>& use)
        : count_(count), made_(slots, static_cast<std::size_t>(-1)), ok_(slots, 0), make_(make), use_(use) {}

    std::size_t run(int threads) {
        std::vector<std::thread> helpers;
        for (int k = 1; k < threads; ++k) helpers.emplace_back([this] { work(); });
        work();
        for (std::thread& h : helpers) h.join();
        return used_;
    }

private:
    void work() {
        const std::size_t slots = made_.size();
        for (;;) {
            const std::size_t t = next_.fetch_add(1);
            if (t >= count_) return;
            const std::size_t slot = t % slots;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // With 4 slots, task 5 shares slot 1 with task 1 and waits until used_ is 2. The
                // task numbered used_ passes at once, so those waiting have a task ahead of them
                // that can go on.
                if (!stop_ && used_ + slots <= t) {
                    ++waiting_;
                    free_.wait(lock, [&] { return stop_ || used_ + slots > t; });
                    --waiting_;
                }
                if (stop_) return;
            }
            const bool ok = make_(t, slot);
            std::unique_lock<std::mutex> lock(mutex_);
            made_[slot] = t;
            ok_[slot] = ok;
            // A thread that is using tasks sees this one when it looks again.
            if (using_) continue;
            using_ = true;
            while (!stop_ && used_ < count_) {
                const std::size_t next = used_ % slots;
                // Whoever makes this task later finds using_ false under the same mutex and
                // carries on from here.
                if (made_[next] != used_) break;
                if (!ok_[next]) {
                    stop_ = true;
                    break;
                }
                // Others can store results meanwhile; using_ keeps them from using any, and used_
                // grows only afterwards, so this slot is not refilled during the call.
                lock.unlock();
                use_(used_, next);
                lock.lock();
                ++used_;
                // Each waiter waits for a different task, so waking just one could pick a thread
                // whose slot is still taken.
                if (waiting_ > 0) free_.notify_all();
            }
            using_ = false;
            if (stop_) {
                free_.notify_all();
                return;
            }
        }
    }

    std::size_t count_;
    std::vector<std::size_t> made_;  // per slot: the task it holds
    std::vector<char> ok_;
    const std::function<bool(std::size_t, std::size_t)>& make_;
    const std::function<void(std::size_t, std::size_t)>& use_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable free_;
    std::size_t used_ = 0;
    std::size_t waiting_ = 0;
    bool using_ = false;
    bool stop_ = false;
};

}  // namespace

std::size_t run_in_order(std::size_t count, int threads, std::size_t slots,
                         const std::function<bool(std::size_t, std::size_t)>& make,
                         const std::function<void(std::size_t, std::size_t)>& use) {
    if (threads <= 1 || slots <= 1) {
        for (std::size_t t = 0; t < count; ++t) {
            if (!make(t, 0)) return t;
            use(t, 0);
        }
        return count;
    }
    return OrderedRun(count, slots, make, use).run(threads);
}

int worker_threads(int most) { return std::min(platform::usable_processors(), std::max(1, most)); }
