// Any bytes as the settings file: every read operation of the store, and
// (when the first byte's top bit is set) a write and commit, with the
// invariants the store promises checked along the way.
//
// The first byte selects the open mode; the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "ini/ini.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The store works on names in the current directory; each input runs in a
// scratch directory of its own and the fuzzer's own directory is restored
// afterwards (it writes its corpus by relative names).
const std::filesystem::path& scratch_path() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return base / ("katro-ini-fuzz-" + std::to_string(getpid()));
    }();
    return dir;
}

class in_scratch_dir {
public:
    in_scratch_dir() {
        static const bool made = [] {
            std::filesystem::create_directories(scratch_path());
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(scratch_path(), ec);
            });
            return true;
        }();
        (void)made;
        home_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        check(home_ >= 0 && chdir(scratch_path().c_str()) == 0);
    }
    ~in_scratch_dir() {
        check(fchdir(home_) == 0);
        close(home_);
    }
    in_scratch_dir(const in_scratch_dir&) = delete;
    in_scratch_dir& operator=(const in_scratch_dir&) = delete;

private:
    int home_ = -1;
};

// The identifier a lookup derives from a line (see does_ident_exist).
std::string ident_of(std::string line, uint32_t mode) {
    if (mode & INI_READ_COMMENTED) {
        strip_string(line);
        if (!line.empty() && line[0] == ';') line[0] = ' ';
    }
    size_t eq = line.find('=');
    if (eq != std::string::npos) line.resize(eq);
    return strip_string(line);
}

const char* const areas[] = {"KATRO", "[katro]", "OTHER", "", " KATRO "};
const char* const idents[] = {"Show Intro", "Default Dir", "COLOR[0]", "HEART[15]", "", "="};

void read_everything(ini_file* ini, uint32_t mode) {
    for (const char* area : areas) {
        for (const char* id : idents) {
            std::string dest = "default";
            bool got = ini_read_string(ini, area, id, dest);
            if (!got) check(dest.empty());
            (void)ini_read_string(ini, area, id);
            (void)ini_read_number(ini, area, id);
            int b = ini_read_boolean(ini, area, id);
            check(b == 0 || b == 1);
            int at = does_ident_exist(ini, area, id);
            check(at >= 0 && static_cast<size_t>(at) <= ini->line_count());
        }
        (void)does_ini_area_exist(ini, area);
        int r = read_ini_area(ini, area);
        check(r >= 0 && r <= 2);
        int n = get_ident_positions(ini, area, "COLOR[");
        check(static_cast<size_t>(n) == ini->match_count());
        for (uint16_t m : ini->matches) check(m < ini->line_count() && ini->lines[m].has_value());
        check(get_ident_patterns(ini, area, "HEART", false) >= 0);
    }

    int count = amount_areas_names(ini);
    std::vector<std::string> names;
    check(get_area_names(ini, names, static_cast<size_t>(count)) == count);
    if (count > 0) check(get_area_names(ini, names, static_cast<size_t>(count - 1)) == 0);
    check(get_area_names(ini, names, static_cast<size_t>(count)) == count);

    // Every identifier of every listed area is found again.
    for (size_t a = 0; a < names.size() && a < 16; ++a) {
        std::string name = names[a].substr(1);
        size_t close = name.find(']');
        if (close != std::string::npos) name.resize(close);
        release_ini_section(ini);
        read_ini_area(ini, name);
        if (ini->area.empty()) continue;  // not a usable name
        std::vector<std::string> found;
        for (size_t i = 0; i < ini->line_count() && i < 64; ++i)
            if (ini->lines[i]) found.push_back(ident_of(*ini->lines[i], mode));
        for (const std::string& id : found) {
            if (id.empty()) continue;
            check(does_ident_exist(ini, name, id) > 0);
            check(ini_read_string(ini, name, id).has_value());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    in_scratch_dir scratch;
    const uint8_t ctl = data[0];
    {
        std::ofstream out("KATRO.INI", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    std::error_code ec;
    std::filesystem::remove("KATRO.BAK", ec);

    const uint32_t mode = (ctl & (INI_UNCOMMENT_ON_WRITE | INI_READ_COMMENTED | INI_ADD_MISSING)) | INI_READ_ONLY;
    {
        ini_ptr ini = open_ini("katro", mode);
        check(ini != nullptr && ini->name == "KATRO.INI");
        read_everything(ini.get(), mode);
    }

    if (ctl & 0x80) {
        // A write and a commit: the new entry reads back, other areas keep
        // their entries.
        const uint32_t wmode = ctl & INI_UNCOMMENT_ON_WRITE;
        std::optional<std::string> before;
        {
            ini_ptr plain = open_ini("KATRO.INI", INI_READ_ONLY);
            before = ini_read_string(plain.get(), "KATRO", "COLOR[0]");
        }
        const std::string value = "v" + std::to_string(size);
        ini_ptr ini = open_ini("KATRO.INI", wmode);
        check(ini_write_string(ini.get(), "FUZZ AREA", "Fuzz Ident", value) == 1);
        int r = ini_write_changes(ini.get());
        close_ini(ini);
        if (r == INI_COMMIT_WRITTEN) {
            ini_ptr again = open_ini("KATRO.INI", INI_READ_ONLY);
            check(ini_read_string(again.get(), "FUZZ AREA", "Fuzz Ident") == value);
            check(ini_read_string(again.get(), "KATRO", "COLOR[0]") == before);
        }
    }
    return 0;
}
