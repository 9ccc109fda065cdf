#include "editor/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/dosfs.h"

namespace {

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
// the bare name, then the user's directory and the installed samples as
// full paths. The bare name when none does.
std::string find(const std::string& name) {
    if (exist(name)) return name;
    for (const std::string& dir : {user_config_dir(), installed_share_dir()})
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

std::string settings_file() { return find("KATRO.INI"); }

std::string default_font_file() { return find("font.kfn"); }

std::string settings_write_file() {
    std::string read = settings_file();
    std::string share = installed_share_dir();
    if (share.empty() || read.rfind(share, 0) != 0) return read;
    std::string user = user_config_dir();
    if (user.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(user, ec);
    return ec ? std::string() : user + "KATRO.INI";
}
