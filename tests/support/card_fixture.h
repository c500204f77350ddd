// The three main windows over the real library and the simulated card, with
// the card's clock in the test's hands and a tap that counts the card's strobes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/app_state.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "ioport/ioport.h"
#include "ioport/sim.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/sync.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

namespace test_support {

// Passes every access on to the simulated card and counts the strobes.
class CardTap final : public ioport::Backend {
public:
    uint8_t in8(uint16_t port) override { return card_->in8(port); }
    void out8(uint16_t port, uint8_t value) override {
        switch (port - ioport::sim::DEFAULT_BASE) {
            case 4: controls.push_back(value); break;
            case 6: ++starts; break;
            case 7: ++trigger_strobes; break;
            default: break;
        }
        card_->out8(port, value);
    }
    uint16_t in16(uint16_t port) override { return card_->in16(port); }
    void out16(uint16_t port, uint16_t value) override { card_->out16(port, value); }

    // Trigger strobes that did not follow a start strobe: software triggers.
    int soft_triggers() const { return trigger_strobes - starts; }

    int starts = 0;
    int trigger_strobes = 0;
    std::vector<uint8_t> controls;  // every control byte written

private:
    std::unique_ptr<ioport::Backend> card_ = ioport::make_sim_backend();
};

class CardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vantelo::model_reset();
        vantelo::wiring_reset();
        vantelo::wiring.app_init = [] {};  // showing the unloaded control panel would load it
        vantelo::create_main_windows();

        ioport::sim::reset();
        ioport::sim::set_base(ioport::sim::DEFAULT_BASE);
        ioport::sim::set_clock([this] { return now += clock_step; });
        auto tap_owned = std::make_unique<CardTap>();
        tap = tap_owned.get();
        previous_ = ioport::set_backend(std::move(tap_owned));

        // The controls written from the start values, both guards open, as
        // after the start-up timer.
        auto& m = vantelo::model;
        test_support::controls_as_after_startup();
        m.scroll_mode_on = 1;
        tap->starts = tap->trigger_strobes = 0;
        tap->controls.clear();
    }
    void TearDown() override {
        vantelo::destroy_main_windows();
        vantelo::wiring_reset();
        vantelo::brenlik::reset_overrides();
        ioport::set_backend(std::move(previous_));
        ioport::sim::reset();
    }

    static void signal(int channel, ioport::sim::Waveform w, double amplitude, double frequency) {
        ioport::sim::set_signal(channel, {w, amplitude, frequency, 0.0});
    }
    static QString panel(int n) { return vantelo::graph_form->StatusBar1->text(n); }

    // The card's clock in seconds; every read adds clock_step, so a wait on
    // the card ends after a known number of polls.
    double now = 0;
    double clock_step = 0;
    CardTap* tap = nullptr;

private:
    std::unique_ptr<ioport::Backend> previous_;
};

}  // namespace test_support
