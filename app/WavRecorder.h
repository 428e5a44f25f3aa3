#pragma once
// Writes what the mixer plays to a 16-bit PCM WAV file, so that a headless run can be
// heard (and a test can tell a silent level from one with sound). The sizes in the
// header are filled in when the recording closes.
#include <cstdint>
#include <cstdio>
#include <string>

namespace app {

class WavRecorder {
 public:
  WavRecorder() = default;
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;
  ~WavRecorder() { Close(); }

  // Starts the file with a header for `channels` channels at `rate` frames a second.
  bool Open(const std::string& path, int rate, int channels);
  // Appends interleaved samples in [-1, 1].
  void Write(const float* samples, int frames);
  // Completes the header; nothing more is written afterwards.
  void Close();

 private:
  void WriteHeader(uint32_t dataBytes);

  std::FILE* file_ = nullptr;
  int rate_ = 0;
  int channels_ = 1;
  uint32_t dataBytes_ = 0;
};

}  // namespace app
