#pragma once
// Replacing a file so that a crash or a power cut leaves either the old or the new contents.
//
// The new contents go to a temporary file of a unique name next to the target, created with
// O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600 whatever the umask, so that nothing planted at that
// name (a link, a stale file of another mode) is followed or reused. The file is flushed, renamed
// over the target, and the folder is flushed so that the rename itself is on the disk.
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
 public:
  explicit AtomicFile(std::string path);
  // Writes `data` as the file's whole contents; false with `error` when the old file stays.
  // Allocates nothing once a first write has sized its buffers (and unless it fails).
  bool Write(std::string_view data, std::string& error);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string dir_;
  std::string tmp_;  // "<path>.tmp-" and a suffix that each write draws anew
  unsigned counter_ = 0;
};

bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& error);

// Removes the temporary files that a write cut short by a crash left next to `path` (regular
// files and links only; a link is removed, never followed). Returns how many went.
int RemoveLeftoverTemporaries(const std::string& path);

// Moves `path` (a file, a link or a folder) to "<path><suffix><n>" for the first n from 1 whose
// name is free, never replacing anything there. The new name, or empty when it could not move.
std::string MoveAside(const std::string& path, const std::string& suffix);
// Copies `data` into a new file "<path><suffix><n>" (mode 0600), never replacing anything.
std::string CopyAside(const std::string& path, const std::string& suffix, std::string_view data);

}  // namespace platform
