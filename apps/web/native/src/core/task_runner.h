#pragma once
// The async runtime: a worker pool that runs the task commands.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace asio {
class thread_pool;
}

namespace tb {

// Runs work off the calling thread.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // Queues `work`; it runs later on a worker thread.
  virtual void post(std::function<void()> work) = 0;
};

// A pool of worker threads, started by the first task and kept until the process ends.
class WorkerPool final : public TaskRunner {
 public:
  explicit WorkerPool(std::size_t threads = 0);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> work) override;

 private:
  std::size_t threads_;
  std::once_flag started_;  // guards the creation of pool_
  std::unique_ptr<asio::thread_pool> pool_;
};

}  // namespace tb
