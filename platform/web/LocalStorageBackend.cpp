#include "platform/web/LocalStorageBackend.h"

#include "platform/web/WebBridge.h"

namespace ml {

std::optional<std::string> LocalStorageBackend::Read() {
  error_.clear();
  std::string text;
  if (!web::StorageRead(key_, text)) return std::nullopt;
  return text;
}

bool LocalStorageBackend::Write(const std::string& text) {
  // setItem replaces the value whole or throws (storage full, private mode), so a
  // failed write leaves the previous text.
  const bool ok = web::StorageWrite(key_, text);
  error_ = ok ? "" : "the browser refused to store " + Describe();
  return ok;
}

std::unique_ptr<PreferencesBackend> MakeLocalStorageBackend() {
  return std::make_unique<LocalStorageBackend>();
}

}  // namespace ml
