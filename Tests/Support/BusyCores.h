// Every core kept busy for the object's lifetime: the code under test competes with these threads
// (tests that a result does not depend on the machine's load).
#pragma once

#include <atomic>
#include <thread>
#include <vector>

class BusyCores {
public:
    BusyCores() {
        const unsigned n = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 4;
        for (unsigned i = 0; i < n; ++i)
            m_Threads.emplace_back([this] {
                unsigned long x = 1;
                while (!m_Stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ul + 1442695040888963407ul;
                m_Sink.fetch_add(x, std::memory_order_relaxed);
            });
    }
    ~BusyCores() {
        m_Stop = true;
        for (std::thread& t : m_Threads) t.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> m_Stop{false};
    std::atomic<unsigned long> m_Sink{0};
    std::vector<std::thread> m_Threads;
};
