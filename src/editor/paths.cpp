#include "editor/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/dosfs.h"

namespace {

// The source tree's sample files, for a program run from its build tree
// (set by main); empty otherwise.
std::string source_samples;

bool regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The prefix the program is installed under: the parent of its directory.
std::string program_dir() {
    std::array<char, 4096> buf{};
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    std::error_code ec;
    std::filesystem::path p(std::string(buf.data(), static_cast<size_t>(n)));
    return p.parent_path().parent_path().string();
}

// The first place that holds `name`: the current directory (any case) as
// the bare name, then the user's directory and the sample folders as full
// paths. The bare name when none does.
std::string find(const std::string& name) {
    if (exist(name)) return name;
    std::vector<std::string> dirs = {user_config_dir()};
    for (const std::string& d : sample_dirs()) dirs.push_back(d);
    for (const std::string& dir : dirs)
        if (!dir.empty() && regular_file(dir + name)) return dir + name;
    return name;
}

}  // namespace

std::string user_config_dir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/katro/";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/katro/";
    return {};
}

std::string installed_share_dir() {
    std::string prefix = program_dir();  // the directory above the program's own
    return prefix.empty() ? prefix : prefix + "/share/katro/";
}

void set_source_samples(const std::string& build_dir, const std::string& source_dir) {
    source_samples.clear();
    if (build_dir.empty() || source_dir.empty()) return;
    std::array<char, 4096> buf{};
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return;
    std::error_code ec;
    std::filesystem::path own = std::filesystem::path(std::string(buf.data(), static_cast<size_t>(n))).parent_path();
    if (!std::filesystem::equivalent(own, build_dir, ec) || ec) return;
    source_samples = source_dir;
    if (source_samples.back() != '/') source_samples += '/';
}

std::vector<std::string> sample_dirs() {
    std::vector<std::string> out;
    if (std::string share = installed_share_dir(); !share.empty()) out.push_back(share);
    if (!source_samples.empty()) out.push_back(source_samples);
    return out;
}

std::vector<std::string> search_dirs() {
    std::error_code ec;
    std::string here = std::filesystem::current_path(ec).string();
    std::vector<std::string> out = {ec ? std::string("./") : here + (here == "/" ? "" : "/")};
    if (std::string user = user_config_dir(); !user.empty()) out.push_back(user);
    for (const std::string& d : sample_dirs()) out.push_back(d);
    return out;
}

bool in_sample_dir(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(fs::absolute(dos_path(name), ec).parent_path(), ec);
    if (ec) return false;
    for (std::string d : sample_dirs()) {
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        std::error_code e2;
        if (fs::weakly_canonical(fs::path(d), e2) == dir && !e2) return true;
    }
    return false;
}

bool settings_found() { return regular_file(dos_path(settings_file())); }

std::string settings_file() { return find("KATRO.INI"); }

std::string default_font_file() { return find("font.kfn"); }

std::string settings_write_file() {
    std::string read = settings_file();
    bool sample = false;
    for (const std::string& d : sample_dirs()) sample = sample || read.rfind(d, 0) == 0;
    if (!sample) return read;
    std::string user = user_config_dir();
    if (user.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(user, ec);
    return ec ? std::string() : user + "KATRO.INI";
}
