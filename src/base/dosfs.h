// The DOS file system as the editor sees it, on top of a Linux directory tree.
//
// Art collections move between DOS and Linux, so names are found without
// regard to letter case: a name that does not exist as given is looked up
// case-insensitively in its directory (KATRO.INI finds katro.ini). New files
// are created with the name as given. Paths use '/' as the separator.
//
// DOS wildcards: '*' matches any run of characters (also none), '?' exactly
// one character, letter case ignored (ASCII letters only; bytes 128..255
// compare as they are). As under DOS, a pattern ending in ".*" also matches
// names without a dot, so "*.*" matches every name.
//
// "Hidden" files are the dot-files; they count as files everywhere.
// Directories never count as files; neither do devices, pipes or sockets
// (the system files of DOS).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Whether a file name matches a DOS wildcard pattern (see above). Both are
// plain names, without a directory part.
bool wildmatch(const std::string& pattern, const std::string& name);

// 1 when at least one file (ordinary or hidden, not a directory) matches the
// name or wildcard pattern, else 0. The pattern may carry a directory part
// ("art/*.ANS"); only its last component holds wildcards, and the directory
// itself is found without regard to case. A name that cannot be searched
// (empty, ends in '/', directory missing) gives 0.
int exist(const std::string& pattern);
// The same test under the name the editor's prompt-line utilities use.
int exists(const std::string& pattern);
// Whether `name` (through dos_path) is an ordinary file the user keeps from
// being written: no write permission bit at all (even for root), or none
// for this user. Such a file is never replaced.
bool read_only(const std::string& name);

// The path under which `name` is found on disk: the name itself when it
// exists as given; otherwise each component that does not exist as given is
// looked up case-insensitively in its directory (the byte-wise smallest of
// several candidates wins). A last component that is found nowhere keeps its
// spelling, so a new file gets the name as given (in the directory as found).
std::string dos_path(const std::string& name);

struct file_closer {
    void operator()(std::FILE* f) const noexcept {
        if (f) std::fclose(f);
    }
};
using unique_file = std::unique_ptr<std::FILE, file_closer>;

// fopen through dos_path, for every mode: reading finds a file of any letter
// case, and writing replaces the file that is there rather than creating a
// second one that differs only in case. Null on failure (errno set).
unique_file dos_open(const std::string& name, const char* mode);

// Opens an ordinary file for reading in binary mode, through dos_path,
// without ever waiting: a pipe or FIFO, a device, a socket or a directory is
// refused (errno EINVAL; EISDIR for a directory) instead of being opened,
// since opening a FIFO blocks until someone writes to it and reading a
// device may never end. Null on failure.
unique_file open_regular(const std::string& name);

// Replaces the file `target` (through dos_path) with `contents` so that the
// target is at every instant either the old file or the new one, whole:
//   1. create a temporary file ".<name>.<pid>-XXXXXX" beside the target
//      (mkstemp; <pid> this process's number), locked (flock) while it is
//      written, with the old file's permissions (0666 less the umask for a
//      new file);
//   2. write all of `contents`, then fsync it;
//   3. when `backup` is not empty and the target exists, make the backup file
//      (through dos_path) hold the target's present bytes and date and time,
//      itself replaced the same safe way;
//   4. rename the temporary file over the target, then fsync the directory;
//   5. remove the temporary files an earlier replacement of the same target
//      left when it was killed before its rename: at once when their writer
//      is gone (its process no longer runs and nobody holds the lock), else
//      once untouched for a minute (also ".<name>.XXXXXX", the older form).
// The rename is the moment of the change. Where the file system allows it,
// the temporary file is made without a name (O_TMPFILE) and is named only
// just before the rename, so that a program killed while writing leaves
// nothing behind. A target that exists but is not an ordinary file (a FIFO,
// a device) is never replaced: false, errno EINVAL; nor is a read-only one
// (see read_only): false, errno EACCES.
// On any failure before the rename, the temporary file is removed, the target is left untouched, errno tells why
// and the result is false. A symbolic link as the target is followed: the
// file it points to is replaced. A failed fsync of the directory after the
// rename is not a failure (the new contents are already in place).
bool replace_file_atomically(const std::string& target, const std::string& contents,
                             const std::string& backup = {});

// The same for a path taken as it is, without the letter-case look-up (the
// tools that write files named on their command line), and without backup.
bool replace_path_atomically(const std::string& path, const std::string& contents);

// ---- the file primitives every reader and writer of files uses
// Writes every byte to fd, going on after interruptions. False (errno set;
// ENOSPC when the system takes nothing) when it cannot.
bool write_all(int fd, std::string_view bytes);
// Reads fd to its end into `out`, at most `max` bytes: when there is more,
// `out` holds the first `max` and `too_long` is set. False (errno set) on a
// read error.
bool read_all(int fd, std::string& out, std::size_t max, bool& too_long);
// read_all of the file at `path` as given (any kind of file).
bool read_path(const std::string& path, std::string& out, std::size_t max, bool& too_long);
// read_all of the ordinary file `name`, opened with open_regular (found
// through dos_path; a FIFO, device or directory is refused, never waited on).
bool read_file(const std::string& name, std::string& out, std::size_t max, bool& too_long);
// `dir` and `name` with one '/' between them; `name` alone when `dir` is
// empty.
std::string join_path(const std::string& dir, const std::string& name);

// The steps of replace_file_atomically, for failure tests.
// named_temp comes after the temporary file has its name, just before the
// rename.
enum class replace_step { create_temp, write_temp, sync_temp, write_backup, rename_temp, named_temp };
// Test hook: when set, it is asked before each step of a replacement; if it
// returns true, that step fails as the system would fail it (errno EIO, or
// ENOSPC for the write). The program never sets it. Pass nullptr to clear.
using replace_fault_hook = bool (*)(replace_step step);
void set_replace_fault_hook(replace_fault_hook hook);

// One entry of a directory listing.
struct dir_entry {
    std::string name;
    bool is_dir = false;
};

// The entries a file picker shows for directory `dir` (found through
// dos_path; empty means the current directory): every sub-directory, with
// ".." always first, then the files that match the wildcard `mask`. Both
// groups are sorted by name without regard to case. `ok` is false (and the
// list empty) when the directory cannot be read.
std::vector<dir_entry> list_dir(const std::string& dir, const std::string& mask, bool& ok);
