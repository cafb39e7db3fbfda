#pragma once
// Which thread runs game logic. The bus asks it on every send; the boot manager's frame pump
// adopts the thread it runs on.
#include <atomic>
#include <thread>

class MainThread {
public:
    static bool IsMainThread() { return std::this_thread::get_id() == mainThreadID.load(); }
    // The calling thread becomes the main thread.
    static void Adopt() { mainThreadID = std::this_thread::get_id(); }

private:
    static inline std::atomic<std::thread::id> mainThreadID{std::this_thread::get_id()};
};
