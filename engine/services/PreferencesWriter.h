#pragma once
// Writes the preferences text on a thread of its own, so a save never waits for the
// disk (a flushed file and a renamed one can take hundreds of milliseconds on a busy
// phone). The backend's own write stays what it is: atomic, the old file or the new
// one. Texts are coalesced: one handed over while another is being written replaces
// any that still waits, so the disk always ends at the latest text and never goes
// back to an older one. Flush() and the destructor return only once the latest text
// is written.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/PreferencesBackend.h"

namespace ml {

class PreferencesWriter {
 public:
  // The backend is used only by the writer's thread from now until the writer is gone.
  explicit PreferencesWriter(PreferencesBackend& backend);
  ~PreferencesWriter();
  PreferencesWriter(const PreferencesWriter&) = delete;
  PreferencesWriter& operator=(const PreferencesWriter&) = delete;

  // Room for a text this long, so that handing one over allocates nothing.
  void Reserve(size_t length);
  void Submit(const std::string& text);
  // Waits until no text waits and none is being written.
  void Flush();
  // Why each write that failed since the last call failed, oldest first.
  std::vector<std::string> TakeFailures();
  // Texts written (or failed) so far; coalesced ones are never written.
  int writes() const;

 private:
  void Run();

  PreferencesBackend& backend_;
  mutable std::mutex lock_;
  std::condition_variable wake_;  // a text waits, or the writer stops
  std::condition_variable idle_;  // nothing waits and nothing is being written
  // The two threads never free what the other allocated: the caller's text is copied
  // into `pending_`, which only this writer owns, and the thread copies it out into its
  // own `current_`. So the game's heap goes exactly the same way whenever the disk
  // finishes, and nothing of it depends on the writer's timing.
  std::string pending_;
  bool waiting_ = false;  // pending_ holds a text not yet taken
  std::string current_;   // the thread's copy while it writes
  bool writing_ = false;
  bool stop_ = false;
  int writes_ = 0;
  std::vector<std::string> failures_;
  std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace ml
