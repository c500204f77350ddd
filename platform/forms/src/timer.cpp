/*
 * Runs the on_tick callback at each QTimer timeout, dropping timeouts that arrive while it is
 * still running.
 */
#include "forms/timer.h"

#include <QTimer>

namespace forms {

Timer::Timer(QObject* parent, int interval_ms, bool enabled) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setInterval(interval_ms);
    timer_->setTimerType(interval_ms < 20 ? Qt::PreciseTimer : Qt::CoarseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    if (enabled) timer_->start();
}

void Timer::set_enabled(bool on) {
    // start() on an active timer would begin its countdown again, so a repeated enable is skipped.
    if (on && !timer_->isActive())
        timer_->start();
    else if (!on)
        timer_->stop();
}

bool Timer::enabled() const { return timer_->isActive(); }

void Timer::set_interval(int ms) {
    const bool was = timer_->isActive();
    timer_->setInterval(ms);
    if (was) timer_->start();
}

int Timer::interval() const { return timer_->interval(); }

void Timer::tick() {
    // A callback that processes events, as do_events() does, can re-enter here.
    if (running_ || !on_tick) return;
    running_ = true;
    // Clears the flag even if on_tick throws; left set, it would block every later tick.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    on_tick();
}

}  // namespace forms
