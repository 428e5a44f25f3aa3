#pragma once
// The one error that bad content raises: it names the file, the place inside it
// (a JSON path such as /objects/2/components/0/speed) and the reason.
#include <stdexcept>
#include <string>

namespace ml {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string jsonPath, std::string reason)
      : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + reason),
        file_(std::move(file)),
        jsonPath_(std::move(jsonPath)),
        reason_(std::move(reason)) {}

  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }
  const std::string& reason() const { return reason_; }

  // The file itself is missing or unreadable: the message belongs to whoever names it.
  static ContentError Unreadable(std::string file, std::string reason) {
    ContentError e(std::move(file), "", std::move(reason));
    e.unreadable_ = true;
    return e;
  }
  bool unreadable() const { return unreadable_; }

 private:
  std::string file_;
  std::string jsonPath_;
  std::string reason_;
  bool unreadable_ = false;
};

}  // namespace ml
