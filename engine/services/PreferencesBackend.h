#pragma once
// Where the preferences text lives: an atomically written file on desktop,
// localStorage in the browser. The store only ever reads or replaces the whole text,
// so a backend never sees half of an update.
#include <optional>
#include <string>

namespace ml {

class PreferencesBackend {
 public:
  virtual ~PreferencesBackend() = default;
  // The stored text, or nothing when there is none yet or it cannot be read
  // (then LastError() says why).
  virtual std::optional<std::string> Read() = 0;
  // Replaces the stored text as a whole. On false the previous text is still there.
  virtual bool Write(const std::string& text) = 0;
  // Where the text lives, for messages (a file path, a storage key).
  virtual std::string Describe() const = 0;
  // Why the last Read or Write failed; empty after a success or a plain absence.
  virtual std::string LastError() const { return {}; }
  // Moves unusable stored text out of the way so the next Write cannot destroy it.
  // Returns where it went, or empty when the backend cannot keep it.
  virtual std::string SetAside() { return {}; }
};

}  // namespace ml
