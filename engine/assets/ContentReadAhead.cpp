#include "engine/assets/ContentReadAhead.h"

#include <algorithm>
#include <utility>

namespace ml {
namespace {

bool NamesContentFile(std::string_view text) {
  constexpr std::string_view kSuffix = ".json";
  return text.size() > kSuffix.size() &&
         std::equal(kSuffix.rbegin(), kSuffix.rend(), text.rbegin());
}

// Every string value of the tree that names a content file (template and asset
// references): the tree's nodes are one array, so no walk is needed.
void CollectNames(const JsonTree& json, std::set<std::string>& names) {
  const std::string& chars = json.chars();
  for (const JsonTree::Node& node : json.nodes()) {
    if (node.kind != JsonKind::String) continue;
    const std::string_view text(chars.data() + node.run.first, node.run.count);
    if (NamesContentFile(text)) names.emplace(text);
  }
}

}  // namespace

ContentReadAhead::ContentReadAhead(Parse parse, std::set<std::string> read)
    : parse_(std::move(parse)), taken_(std::move(read)), thread_([this] { Run(); }) {}

ContentReadAhead::~ContentReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ContentReadAhead::Start(const std::string& path) {
  std::map<std::string, Parsed> leftovers;
  {
    std::lock_guard lock(mutex_);
    // A retry starts the same level again: what is parsed for the next one still holds.
    if (path == started_) return;
    started_ = path;
    queue_.clear();
    leftovers.swap(parsed_files_);
    if (!Known(path)) queue_.push_back(path);
  }
  wake_.notify_one();
}

std::optional<JsonTree> ContentReadAhead::Take(const std::string& path) {
  std::unique_lock lock(mutex_);
  taken_.insert(path);
  parsed_.wait(lock, [&] { return parsing_ != path; });
  queue_.erase(std::remove(queue_.begin(), queue_.end(), path), queue_.end());
  auto it = parsed_files_.find(path);
  if (it == parsed_files_.end()) return std::nullopt;
  Parsed parsed = std::move(it->second);
  parsed_files_.erase(it);
  lock.unlock();
  if (parsed.error) throw *parsed.error;
  return std::move(parsed.json);
}

bool ContentReadAhead::Known(const std::string& path) const {
  return path == parsing_ || taken_.count(path) || parsed_files_.count(path) ||
         std::find(queue_.begin(), queue_.end(), path) != queue_.end();
}

void ContentReadAhead::QueueNamed(const JsonTree& json) {
  std::set<std::string> names;
  CollectNames(json, names);
  std::lock_guard lock(mutex_);
  for (const std::string& name : names) {
    if (!Known(name)) queue_.push_back(name);
  }
}

void ContentReadAhead::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    parsing_ = std::move(queue_.front());
    queue_.pop_front();
    const std::string path = parsing_;
    lock.unlock();
    Parsed parsed;
    bool done = true;
    try {
      parsed.json = parse_(path);
    } catch (const ContentError& e) {
      parsed.error = e;
    } catch (...) {
      done = false;  // out of memory or the like: the library parses it itself
    }
    if (done && !parsed.error) QueueNamed(parsed.json);
    lock.lock();
    // A file taken meanwhile is the library's; its waiter gets the tree below.
    if (done) parsed_files_.emplace(path, std::move(parsed));
    parsing_.clear();
    parsed_.notify_all();
  }
}

}  // namespace ml
