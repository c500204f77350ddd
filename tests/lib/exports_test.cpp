// The library's dynamic symbol table holds the exported routines and nothing else.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "brenlik.h"

namespace {

// The card, buffer, trigger and analysis routines.
const std::set<std::string> CARD_AND_BUFFERS = {
    "ListBox",          "port_init",         "port_found",        "scroll_mode_port_init",
    "scroll_mode_data_in_ch1", "scroll_mode_data_in_ch2", "scroll_mode_scroll", "capture_start",
    "capture_start_soft_tri", "capture_succ_chk", "capture_hold_chk",  "capture_load",
    "data_in_gnd",      "data_add_va",       "graph_add",         "graph_copy",
    "graph_copy_stposi", "triger_find",      "triger_copy",       "graph_soft_filt",
    "capture_fill_chk", "capture_volt_chk",
};

// Drawing, knob and printing routines.
const std::set<std::string> DRAWING_AND_PRINTING = {
    "graph_gride", "graph_gride_1",  "graph_gride_2",   "graph_sin",        "graph_sin_x_y", "graph_cls",
    "graph_knob",  "graph_knob_get_angel", "print_open", "printmypage", "get_print_width",
    "get_print_height", "pr_cursor_draw", "print_close",
};

// Names of the defined global symbols in an ELF64 file's dynamic symbol table.
std::set<std::string> dynamic_symbols(const std::string& path) {
    // The whole file is read into memory. A path that cannot be opened leaves the vector empty, so
    // the size check below returns no names and the test stops at its own emptiness check.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr eh;
    // Headers and symbols are copied out with memcpy because a position in a char buffer need not
    // be aligned for the ELF structs.
    std::memcpy(&eh, file.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    // Section headers are found by the file's own stride: header i starts at e_shoff + i *
    // e_shentsize.
    auto section = [&](size_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, file.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
        return sh;
    };
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table section, sh_link is the index of the string table that its st_name
        // offsets point into.
        Elf64_Shdr strtab = section(sh.sh_link);
        for (size_t k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + sh.sh_offset + k * sizeof sym, sizeof sym);
            int bind = ELF64_ST_BIND(sym.st_info);
            // Undefined entries are imports, and the reserved entry 0 is undefined too, so both
            // drop out. Weak definitions stay because other modules can bind to them as they do to
            // global ones.
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK))
                continue;
            names.insert(file.data() + strtab.sh_offset + sym.st_name);
        }
    }
    return names;
}

}  // namespace

TEST(Exports, OnlyTheRoutineNamesAreExported) {
    Dl_info info{};
    // The address of one exported routine leads dladdr to the file it was loaded from, so the
    // check reads the library actually in use.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&ListBox), &info), 0);
    const std::set<std::string> exported = dynamic_symbols(info.dli_fname);
    ASSERT_FALSE(exported.empty()) << info.dli_fname;

    std::set<std::string> all = CARD_AND_BUFFERS;
    all.insert(DRAWING_AND_PRINTING.begin(), DRAWING_AND_PRINTING.end());
    // 22 names plus 14. A name repeated or present in both lists would shrink the set and fail
    // here.
    ASSERT_EQ(all.size(), 36u);
    for (const std::string& name : exported)
        EXPECT_TRUE(all.count(name)) << "exported but not a routine: " << name;
    for (const std::string& name : all)
        EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
}
