/*
 * Replaces files by way of a flushed temporary and a rename, clears temporaries left by
 * interrupted writes, and sets files aside under numbered names. Write and
 * RemoveLeftoverTemporaries share kTmpMark, so the names one makes are the names the other finds.
 * The helpers report failure through errno, which callers read before any further system call can
 * change it.
 */
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kTmpMark = ".tmp";
// Eight hexadecimal digits show all the bits of a 32-bit value.
constexpr int kSuffixDigits = 8;

// "a/b.json" gives "a", "/b.json" gives "/", and a bare "b.json" gives ".".
std::string DirOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Reads errno, so it has to run before the close and unlink that tidy up.
std::string Failure(const char* what, const std::string& name) {
  std::string e = what;
  e += ' ';
  e += name;
  e += ": ";
  e += std::strerror(errno);
  return e;
}

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    // A write may take fewer bytes than asked; the next round goes on from `done`.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A flushed folder keeps the names renamed or created in it through a power cut.
void SyncDir(const std::string& dir) {
  const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  ::fsync(d);
  ::close(d);
}

// Creates a new file that nothing was at; refuses links and existing names.
int CreateNew(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // The umask may have taken bits away; the owner reads and writes, nobody else.
  if (fd >= 0) ::fchmod(fd, 0600);
  return fd;
}

bool MoveNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // These two codes mean the flag is not supported here. Others, such as EEXIST, go back to the
  // caller in errno.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without the flag: a second name, then the first one goes.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

// dir_ is built from path_, not from the moved-from parameter, so path_ must stay declared first.
// The zeros reserve the room that Write overwrites with each new suffix.
AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), dir_(DirOf(path_)) {
  tmp_ = path_ + kTmpMark + "-" + std::string(kSuffixDigits, '0');
}

bool AtomicFile::Write(std::string_view data, std::string& error) {
  // A suffix no other run is likely to draw; a name already taken is simply skipped.
  const auto seed =
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                            (static_cast<unsigned>(::getpid()) << 16));
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // The counter moves on with each attempt, so a retry tries a different name.
    unsigned v = seed + 0x9e3779b9u * ++counter_;
    for (int i = 0; i < kSuffixDigits; ++i, v >>= 4) {
      // Fills from the right, four bits at a time: 0x1234abcd becomes "1234abcd".
      tmp_[tmp_.size() - 1 - static_cast<size_t>(i)] = "0123456789abcdef"[v & 15];
    }
    fd = CreateNew(tmp_);
    // Only a taken name is worth another try; a missing folder or a full disk would fail again.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = Failure("cannot create", tmp_);
    return false;
  }
  if (!WriteAll(fd, data)) {
    error = Failure("cannot write", tmp_);
    ::close(fd);
    ::unlink(tmp_.c_str());
    return false;
  }
  // The contents must reach the disk before the rename does, or a power cut could leave the new
  // name on an incomplete file.
  if (::fsync(fd) != 0) {
    error = Failure("cannot flush", tmp_);
    ::close(fd);
    ::unlink(tmp_.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = Failure("cannot close", tmp_);
    ::unlink(tmp_.c_str());
    return false;
  }
  // The rename swaps the file in one step; up to here each failure removes the temporary and
  // leaves the target untouched.
  if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
    error = Failure("cannot rename the new file to", path_);
    ::unlink(tmp_.c_str());
    return false;
  }
  SyncDir(dir_);
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& error) {
  AtomicFile file(path);
  return file.Write(data, error);
}

// Must not run during a write to the same path, as that write's temporary would match too.
int RemoveLeftoverTemporaries(const std::string& path) {
  const std::string dir = DirOf(path);
  const auto slash = path.rfind('/');
  const std::string prefix =
      (slash == std::string::npos ? path : path.substr(slash + 1)) + kTmpMark;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    // "<name>.tmp" of earlier versions and "<name>.tmp-XXXXXXXX".
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    // For "game.json", "game.json.tmp-0000abcd" goes while "game.json.tmp2" stays.
    if (!rest.empty() && rest[0] != '-') continue;
    const std::string full = dir + "/" + std::string(name);
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    if (::unlink(full.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  if (removed > 0) SyncDir(dir);
  return removed;
}

// With suffix ".bad", "save.json" becomes "save.json.bad1", or "save.json.bad2" when the first is
// taken.
std::string MoveAside(const std::string& path, const std::string& suffix) {
  for (long n = 1; n < 1'000'000; ++n) {
    std::string aside = path + suffix + std::to_string(n);
    if (MoveNoReplace(path, aside)) {
      SyncDir(DirOf(path));
      return aside;
    }
    // Counting on helps only against a taken name; any other failure ends the search with an empty
    // result.
    if (errno != EEXIST) break;
  }
  return {};
}

std::string CopyAside(const std::string& path, const std::string& suffix, std::string_view data) {
  for (long n = 1; n < 1'000'000; ++n) {
    std::string aside = path + suffix + std::to_string(n);
    const int fd = CreateNew(aside);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    const bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // The close comes first in the test so that it also happens after a failed write; an
    // incomplete copy is then removed.
    if (::close(fd) != 0 || !ok) {
      ::unlink(aside.c_str());
      return {};
    }
    SyncDir(DirOf(path));
    return aside;
  }
  return {};
}

}  // namespace platform
