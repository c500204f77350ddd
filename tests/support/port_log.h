// A recording port backend for tests: every access that reaches it is kept as a
// port-log line ("W8 0285 55"), and reads answer from a function the test sets.
#ifndef TESTS_SUPPORT_PORT_LOG_H
#define TESTS_SUPPORT_PORT_LOG_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ioport/ioport.h"
#include "ioport/sim.h"

namespace test_support {

class PortRecorder {
public:
    // Installs the recorder as the port backend; the destructor puts the previous one back.
    PortRecorder() : shared_(std::make_shared<Shared>()) {
        previous_ = ioport::set_backend(std::make_unique<Backend>(shared_));
    }
    ~PortRecorder() { ioport::set_backend(std::move(previous_)); }
    PortRecorder(const PortRecorder&) = delete;
    PortRecorder& operator=(const PortRecorder&) = delete;

    // Byte reads answer answer(port); word reads two bytes, port and port + 1.
    void answer(std::function<uint8_t(uint16_t port)> f) { shared_->answer = std::move(f); }
    // Every byte read of this port answers value.
    void answer(uint16_t port, uint8_t value) {
        answer([port, value](uint16_t p) { return p == port ? value : uint8_t{0xFF}; });
    }
    // The last byte written to a port (0 when never written).
    uint8_t last_write(uint16_t port) const {
        auto it = shared_->written.find(port);
        return it == shared_->written.end() ? 0 : it->second;
    }

    const std::vector<std::string>& lines() const { return shared_->lines; }
    void clear() { shared_->lines.clear(); }

private:
    struct Shared {
        std::vector<std::string> lines;
        std::map<uint16_t, uint8_t> written;
        std::function<uint8_t(uint16_t)> answer = [](uint16_t) { return uint8_t{0xFF}; };
    };

    class Backend final : public ioport::Backend {
    public:
        explicit Backend(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
        uint8_t in8(uint16_t port) override {
            uint8_t v = s_->answer(port);
            s_->lines.push_back(ioport::log_line(false, false, port, v));
            return v;
        }
        void out8(uint16_t port, uint8_t value) override {
            s_->written[port] = value;
            s_->lines.push_back(ioport::log_line(true, false, port, value));
        }
        uint16_t in16(uint16_t port) override {
            uint16_t v = static_cast<uint16_t>(s_->answer(port) | (s_->answer(static_cast<uint16_t>(port + 1)) << 8));
            s_->lines.push_back(ioport::log_line(false, true, port, v));
            return v;
        }
        void out16(uint16_t port, uint16_t value) override {
            s_->written[port] = static_cast<uint8_t>(value);
            s_->written[static_cast<uint16_t>(port + 1)] = static_cast<uint8_t>(value >> 8);
            s_->lines.push_back(ioport::log_line(true, true, port, value));
        }

    private:
        std::shared_ptr<Shared> s_;
    };

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<ioport::Backend> previous_;
};

// The simulated card in its power-on state as the port backend, on a clock the test
// moves by setting `now` (seconds). The destructor restores the previous backend and the
// card's power-on state with the real clock.
class SimulatedCard {
public:
    SimulatedCard() {
        ioport::sim::reset();
        ioport::sim::set_clock([this] { return now; });
        previous_ = ioport::set_backend(ioport::make_sim_backend());
    }
    ~SimulatedCard() {
        ioport::set_backend(std::move(previous_));
        ioport::sim::reset();
    }
    SimulatedCard(const SimulatedCard&) = delete;
    SimulatedCard& operator=(const SimulatedCard&) = delete;

    double now = 0;

private:
    std::unique_ptr<ioport::Backend> previous_;
};

}  // namespace test_support

#endif
