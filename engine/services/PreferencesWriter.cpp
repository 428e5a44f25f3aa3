/*
 * One mutex guards a single waiting slot and the flags around it. Submit fills the slot and wakes
 * the thread, which copies the text out, writes it unlocked and then records the result.
 */
#include "engine/services/PreferencesWriter.h"

#include <utility>

namespace ml {

PreferencesWriter::PreferencesWriter(PreferencesBackend& backend)
    : backend_(backend), thread_([this] { Run(); }) {}

PreferencesWriter::~PreferencesWriter() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();  // the thread writes what still waits before it ends
}

void PreferencesWriter::Reserve(size_t length) {
  std::lock_guard<std::mutex> hold(lock_);
  pending_.reserve(length);
}

void PreferencesWriter::Submit(const std::string& text) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.assign(text);
    waiting_ = true;
  }
  wake_.notify_one();
}

void PreferencesWriter::Flush() {
  std::unique_lock<std::mutex> hold(lock_);
  // Both flags are needed: `waiting_` is cleared before the write starts, so alone it would end
  // the wait too early.
  idle_.wait(hold, [this] { return !waiting_ && !writing_; });
}

std::vector<std::string> PreferencesWriter::TakeFailures() {
  std::lock_guard<std::mutex> hold(lock_);
  return std::exchange(failures_, {});
}

int PreferencesWriter::writes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return writes_;
}

void PreferencesWriter::Run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return waiting_ || stop_; });
    if (!waiting_) return;  // stopping with nothing left to write
    current_.assign(pending_);
    waiting_ = false;
    writing_ = true;
    // Unlocked while the disk works, so Submit can refill the slot; `current_` is used by this
    // thread alone.
    hold.unlock();
    const bool ok = backend_.Write(current_);
    const std::string why = ok ? std::string() : backend_.LastError();
    hold.lock();
    writing_ = false;
    ++writes_;
    if (!ok) failures_.push_back(why);
    // If a text arrived meanwhile, the loop takes it first and Flush keeps waiting.
    if (!waiting_) idle_.notify_all();
  }
}

}  // namespace ml
