#pragma once
// Parses content files ahead of their first use on a thread of its own: the next
// level's file and every content file it names, and the files those name, while the
// current level plays. Only the parse into JSON trees is done here; the library builds
// objects from them on the main thread, where they take their handle slots in order.
// A file's tree, or the error its parse met, is handed over when the library first
// reads the file, so what the game loads and reports is the same whether the reader
// was done, busy with that file (the library waits for it) or had not reached it (the
// library parses it itself).
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "engine/core/ContentError.h"
#include "engine/core/JsonTree.h"

namespace ml {

class ContentReadAhead {
 public:
  // Reads and parses one content file; throws ContentError naming it. Called on the
  // reader's thread, so it must touch nothing else.
  using Parse = std::function<JsonTree(const std::string& path)>;

  // `read` are the files the library has read already: never parsed ahead.
  ContentReadAhead(Parse parse, std::set<std::string> read);
  ~ContentReadAhead();
  ContentReadAhead(const ContentReadAhead&) = delete;
  ContentReadAhead& operator=(const ContentReadAhead&) = delete;

  // Parses `path` and the files it names, in place of an earlier read-ahead's leftovers.
  // Files already taken are never parsed again; the same file again changes nothing.
  void Start(const std::string& path);
  // The tree of `path` if it was parsed ahead (waiting while the reader parses it), else
  // nothing: the file is the caller's from now on. Throws the parse's ContentError.
  std::optional<JsonTree> Take(const std::string& path);

 private:
  struct Parsed {
    JsonTree json;
    std::optional<ContentError> error;
  };

  void Run();
  // Queues the content files `json` names that nobody has read or queued yet.
  void QueueNamed(const JsonTree& json);
  bool Known(const std::string& path) const;

  Parse parse_;
  std::mutex mutex_;
  std::condition_variable wake_;    // work queued, or stop
  std::condition_variable parsed_;  // the file being parsed is done
  std::deque<std::string> queue_;
  std::map<std::string, Parsed> parsed_files_;
  std::set<std::string> taken_;  // read by the library: never parsed ahead again
  std::string parsing_;
  std::string started_;  // the last file read ahead
  bool stop_ = false;
  std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace ml
