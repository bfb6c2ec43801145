#include "engine/core/main_thread.h"

#include <exception>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {
namespace {
std::mutex g_Mutex;
std::vector<std::function<void()>> g_Queue;
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(g_Mutex);
    g_Queue.push_back(std::move(fn));
}

int MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(g_Mutex);
        batch.swap(g_Queue);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error("MainThread: a posted function threw: ", e.what());
        } catch (...) {
            Log::Error("MainThread: a posted function threw");
        }
    }
    return static_cast<int>(batch.size());
}

void MainThread::Clear() {
    std::lock_guard lock(g_Mutex);
    g_Queue.clear();
}

namespace {
const RegisterReset mainThreadReset(EngineStatics(), "main-thread queue", ResetStage::Work,
                                    [] { MainThread::Clear(); });
}  // namespace

}  // namespace engine
