// Writing the image: the file replaced only once the new one is whole on
// disk (base/dosfs: a temporary file, synced, renamed over the target, the
// directory synced).
#include <cerrno>

#include "base/dosfs.h"
#include "heartcap/image.h"

namespace heartcap {

bool write_heart_image(const std::string& name, const screen& s) {
    if (name.empty() || name.back() == '/') {
        errno = name.empty() ? ENOENT : EISDIR;
        return false;
    }
    return replace_path_atomically(name, heart_image(s));
}

}  // namespace heartcap
