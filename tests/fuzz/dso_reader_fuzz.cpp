// Fuzz target for the graph-and-configuration file reader.
//
// Each input is read as a whole file and, when its first byte is odd, the
// rest of it also as the settings part of a file whose 22400 buffer lines
// are good, so the checks near its end are reached too. A refused text must leave the model byte for byte as it was;
// an accepted one must write back to a text that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/dso_format.h"

using namespace vantelo;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

void check(std::string_view text, SettingsModel& m, SettingsModel& before) {
    std::memcpy(static_cast<void*>(&before), &m, sizeof m);
    std::string problem;
    if (!dso_parse(text, m, problem)) {
        require(!problem.empty());
        require(std::memcmp(&before, &m, sizeof m) == 0);
        return;
    }
    std::optional<std::string> written = dso_text(m);
    require(written.has_value());
    auto again = std::make_unique<SettingsModel>();
    require(dso_parse(*written, *again, problem));
    require(dso_text(*again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto model = std::make_unique<SettingsModel>();
    static auto before = std::make_unique<SettingsModel>();
    static const std::string buffer_lines = [] {
        auto m = std::make_unique<SettingsModel>();
        for (int i = 0; i < BRENLIK_BUFFER_LEN; ++i) m->ch1_aligned[i] = static_cast<int16_t>(i - 5000);
        std::string text = *dso_text(*m);
        size_t pos = 0;
        for (int line = 0; line < 22400; ++line) pos = text.find('\n', pos) + 1;
        return text.substr(0, pos);
    }();

    std::string_view input(reinterpret_cast<const char*>(data), size);
    check(input, *model, *before);
    // The long form costs a whole file's reading; inputs choose it by their
    // first byte, so that the short form keeps its speed.
    if (size > 0 && (data[0] & 1)) check(buffer_lines + std::string(input.substr(1)), *model, *before);
    return 0;
}
