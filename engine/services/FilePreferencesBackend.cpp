/*
 * Reads, replaces and sets aside a single preferences file. Write fills a temporary file, syncs
 * it, renames it over the real one and then syncs the folder; were the rename to come before the
 * data sync, a power loss could leave the real name on incomplete contents. Read returns nothing
 * both for an absent file and for an unreadable one, and error_, cleared at the start of Read and
 * Write, tells the two apart.
 */
#include "engine/services/FilePreferencesBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ml {
namespace {

// A preferences file is a few lines; anything this large is not one of ours.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;
// Bounds the search for a free name in SetAside, which gives up with an empty string beyond it.
constexpr int kMaxAsideCopies = 1000;

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string ErrnoText() {
  return std::strerror(errno);
}

// Makes the rename itself durable; some file systems refuse to sync a folder,
// which costs durability on power loss but never correctness, so it is not an error.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The order matters: fflush moves the bytes from the stdio buffer to the system, and fsync then
// moves them to the disk. An fsync alone would miss what is still buffered.
bool WriteAndSync(std::FILE* f, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return false;
  if (std::fflush(f) != 0) return false;
  return ::fsync(::fileno(f)) == 0;
}

// Writes the whole text to `temp` and makes it durable; returns why not, or empty.
std::string WriteTemp(const std::filesystem::path& temp, const std::string& text) {
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return "cannot create " + temp.string() + " (" + ErrnoText() + ")";
  bool ok = WriteAndSync(f, text);
  // The reason is copied before fclose, which may overwrite errno.
  const std::string why = ok ? std::string() : ErrnoText();
  // A failing close counts as a failed write too, but an earlier error is the one reported.
  if (std::fclose(f) != 0 && ok) return "cannot write " + temp.string() + " (" + ErrnoText() + ")";
  return ok ? std::string() : "cannot write " + temp.string() + " (" + why + ")";
}

}  // namespace

FilePreferencesBackend::FilePreferencesBackend(std::filesystem::path file)
    : file_(std::move(file)) {}

std::filesystem::path FilePreferencesBackend::TempFile() const {
  // Appends to the name itself, so "a.json" gives "a.json.tmp" in the same folder, where a rename
  // does not have to cross file systems.
  std::filesystem::path temp = file_;
  temp += ".tmp";
  return temp;
}

bool FilePreferencesBackend::Fail(std::string reason) {
  error_ = std::move(reason);
  return false;
}

std::optional<std::string> FilePreferencesBackend::Unreadable(std::string reason) {
  error_ = std::move(reason);
  return std::nullopt;
}

std::optional<std::string> FilePreferencesBackend::Read() {
  error_.clear();
  std::error_code ec;
  const auto status = std::filesystem::status(file_, ec);
  // Tested before ec, which may also be set for a missing file; absence is not an error and leaves
  // error_ empty.
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (ec) return Unreadable("cannot be read (" + ec.message() + ")");
  if (status.type() != std::filesystem::file_type::regular) {
    return Unreadable("is not a regular file");
  }
  // A file of exactly 1048576 bytes is still accepted, and a size that cannot be found does not
  // stop the read.
  if (const auto size = std::filesystem::file_size(file_, ec); !ec && size > kMaxFileSize) {
    return Unreadable("is larger than 1 MiB");
  }
  FileHandle f(std::fopen(file_.c_str(), "rb"));
  if (!f) return Unreadable("cannot be opened (" + ErrnoText() + ")");
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) text.append(buffer, n);
  // fread returns 0 at the end and on failure alike, so a partial text must be ruled out here.
  if (std::ferror(f.get())) return Unreadable("cannot be read (" + ErrnoText() + ")");
  return text;
}

bool FilePreferencesBackend::Write(const std::string& text) {
  error_.clear();
  const auto folder = file_.parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) return Fail("cannot create the folder " + folder.string() + " (" + ec.message() + ")");

  const auto temp = TempFile();
  std::string reason = WriteTemp(temp, text);
  if (reason.empty() && std::rename(temp.c_str(), file_.c_str()) != 0) {
    reason = "cannot replace it with " + temp.string() + " (" + ErrnoText() + ")";
  }
  if (!reason.empty()) {
    // The old file was never touched; only the incomplete copy goes.
    std::filesystem::remove(temp, ec);
    return Fail(std::move(reason));
  }
  SyncFolder(folder);
  return true;
}

std::string FilePreferencesBackend::SetAside() {
  std::error_code ec;
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + std::to_string(n);
    // symlink_status looks at the link itself, so even a dangling link counts as taken and is not
    // replaced by the rename. If ".corrupt-1" exists, ".corrupt-2" is tried.
    if (std::filesystem::symlink_status(aside, ec).type() !=
        std::filesystem::file_type::not_found) {
      continue;
    }
    std::filesystem::rename(file_, aside, ec);
    // A failed rename ends the search, and the empty result tells the caller that nothing was
    // moved.
    if (ec) return {};
    return aside.string();
  }
  return {};
}

}  // namespace ml
