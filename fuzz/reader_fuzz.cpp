// Any bytes as a screen file: the whole-file reader and the section reader,
// with a colour table from the input's first bytes.
#include "files/screenfile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "editor/colortab.h"
#include "platform/console.h"
#include "screen_fuzz_support.h"



extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::keys_backend keys;
    console_reset();
    set_console_backend(&keys);
    size_t skip = fuzz::take_table(data, size);
    fuzz::write_scratch(data + skip, size - skip);

    _wscroll = 0;
    fuzz::check(loadfile2(fuzz::scratch_file()) == 0);
    fuzz::check_console(0);

    int section = size > 0 ? data[0] % 5 - 1 : 0;
    console_reset();
    int r = loadwwivfile2(fuzz::scratch_file(), section);
    fuzz::check(r == 0 || r == 1);
    fuzz::check_console(1);

    // What the writer makes of the screen the reader left is read back too.
    std::vector<unsigned char> canvas(CANVAS_BYTES);
    gettext(1, 2, SCR_W, SCR_H, canvas);
    std::string bytes = heart_text(canvas, CANVAS_ROWS);
    fuzz::write_scratch(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    fuzz::check(loadfile2(fuzz::scratch_file()) == 0);
    fuzz::check_console(1);
    std::remove(fuzz::scratch_file().c_str());
    return 0;
}
