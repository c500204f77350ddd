// Files that are not regular files, made in a test's scratch folder, and a
// bound on a call that opens one: a reader left waiting on a FIFO is freed
// after the limit, so that a reader which blocks fails its test instead of
// hanging it.
#ifndef TESTS_SUPPORT_SPECIAL_FILES_H
#define TESTS_SUPPORT_SPECIAL_FILES_H

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace test_support {

inline bool make_fifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// A Unix socket bound at path: its descriptor, to be closed by the caller, or -1.
inline int make_socket(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

struct Bounded {
    std::chrono::milliseconds took;
    bool had_to_free;  // the call was still waiting at the limit
};

// Runs call on this thread. Once limit has passed with the call still
// running, the FIFO is opened for writing and closed again, which ends a
// wait in open() or read() on it.
inline Bounded bounded_by_fifo(const std::string& fifo, std::chrono::milliseconds limit,
                               const std::function<void()>& call) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool freed = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, limit, [&] { return done; })) return;
        freed = true;
        // Succeeds once a reader has it open (or is waiting to).
        while (!done) {
            lock.unlock();
            int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lock.lock();
        }
    });
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_one();
    guard.join();
    return {took, freed};
}

}  // namespace test_support

#endif  // TESTS_SUPPORT_SPECIAL_FILES_H
