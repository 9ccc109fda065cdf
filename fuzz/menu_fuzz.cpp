// Any bytes as a WWIV menu file: the section scan, the picker over its
// names and the loading of the picked section.
#include "core/keyloop.h"
#include "files/screenfile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "editor/colortab.h"
#include "editor/document.h"
#include "platform/console.h"
#include "screen_fuzz_support.h"



extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::keys_backend keys;
    console_reset();
    set_console_backend(&keys);
    keys.n = 0;
    fuzz::write_scratch(data, size);

    bool ok = false;
    std::vector<std::string> names = menu_sections(fuzz::scratch_file(), MENU_SECTIONS_MAX, ok);
    fuzz::check(ok);
    fuzz::check(names.size() <= MENU_SECTIONS_MAX);
    for (const auto& n : names) {
        fuzz::check(n.size() <= 79);
        fuzz::check(n.find('=') == std::string::npos && n.find('\n') == std::string::npos);
    }

    set_doc_file("");
    int pick = Findmenus(fuzz::scratch_file());
    fuzz::check(pick >= -1 && pick < static_cast<int>(std::max<size_t>(names.size(), 1)));
    fuzz::check(doc_file().size() <= SAVEFILE_MAX);
    if (!names.empty() && pick >= 0) {
        std::string expect = "MENU" + names[static_cast<size_t>(pick)] + ".MSG";
        fuzz::check(doc_file() == (expect.size() <= SAVEFILE_MAX ? expect : std::string()));
    }
    int r = loadwwivfile2(fuzz::scratch_file(), pick);
    fuzz::check(r == (names.empty() || pick < 0 ? 1 : 0));
    fuzz::check_console(1);
    std::remove(fuzz::scratch_file().c_str());
    return 0;
}
