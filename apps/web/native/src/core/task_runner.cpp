// The worker pool of the task commands, started by the first task.

#include "core/task_runner.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <thread>

namespace tb {

WorkerPool::WorkerPool(std::size_t threads)
    : threads_(threads != 0 ? threads : std::max<std::size_t>(4, std::thread::hardware_concurrency())) {}

// Waits for the tasks in flight: none of them may outlive the states it holds.
WorkerPool::~WorkerPool() {
  if (pool_) pool_->join();
}

void WorkerPool::post(std::function<void()> work) {
  std::call_once(started_, [this] { pool_ = std::make_unique<asio::thread_pool>(threads_); });
  asio::post(*pool_, std::move(work));
}

}  // namespace tb
