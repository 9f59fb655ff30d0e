// Work made side by side and used in its order: the STL import and the vykg
// converter make the text of a large file in runs on several threads and write
// the runs in file order.
#pragma once

#include <cstddef>
#include <functional>

// Runs tasks 0 .. count - 1 on `threads` threads, the calling one among them.
// Task t is made into slot t % slots by make(t, slot), on any thread; whichever
// thread finds the next task in order made hands it to use(t, slot), so the tasks
// are used one at a time in task order, and a slot is made again only after its
// task was used: memory stays at `slots` results. A make that returns false stops
// the use there (that task is not used, nor any after it). The count of tasks used.
// With one thread (or one slot) every task is made and used in turn on this one.
std::size_t run_in_order(std::size_t count, int threads, std::size_t slots,
                         const std::function<bool(std::size_t task, std::size_t slot)>& make,
                         const std::function<void(std::size_t task, std::size_t slot)>& use);

// The threads for work on a large input: the processors this process may use
// (platform::usable_processors()), at most `most`.
int worker_threads(int most);
