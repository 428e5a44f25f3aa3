#pragma once
// The desktop store: one file, replaced atomically. A save writes a temporary file
// beside it, flushes it to the disk and renames it over the old one, so a crash or
// a full disk leaves either the old file or the new one, never a mix.
#include <filesystem>

#include "engine/services/PreferencesBackend.h"

namespace ml {

class FilePreferencesBackend final : public PreferencesBackend {
 public:
  explicit FilePreferencesBackend(std::filesystem::path file);

  std::optional<std::string> Read() override;
  bool Write(const std::string& text) override;
  std::string Describe() const override { return file_.string(); }
  std::string LastError() const override { return error_; }
  // Renames the file to "<file>.corrupt-<n>", n the first number not taken.
  std::string SetAside() override;

  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path TempFile() const;

 private:
  bool Fail(std::string reason);
  std::optional<std::string> Unreadable(std::string reason);

  std::filesystem::path file_;
  std::string error_;
};

}  // namespace ml
