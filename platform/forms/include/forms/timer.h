// A window timer whose handler is never re-entered.
#pragma once

#include <QObject>
#include <functional>

class QTimer;

namespace forms {

class Timer : public QObject {
public:
    Timer(QObject* parent, int interval_ms, bool enabled);

    // Enabling a running timer leaves its schedule alone; disabling stops it.
    void set_enabled(bool on);
    bool enabled() const;
    void set_interval(int ms);
    int interval() const;
    // True while the handler runs (also while it waits in a modal window or yields).
    bool in_handler() const { return running_; }

    // The Timer event. A tick that falls due while the handler still runs is
    // dropped, not queued.
    std::function<void()> on_tick;

private:
    void tick();
    QTimer* timer_;
    bool running_ = false;
};

}  // namespace forms
