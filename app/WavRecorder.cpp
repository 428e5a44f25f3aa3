/*
 * Writes float samples as 16-bit PCM to a WAV file behind a 44-byte header. The data size is not
 * known at the start, so Open writes the header with zero, Write adds up the bytes, and Close
 * returns to the start and writes it again with the total.
 */
#include "app/WavRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace app {
namespace {

// Low byte first on any machine: 0x1234 goes out as 34 12.
void Put16(std::FILE* f, uint16_t v) {
  const std::array<unsigned char, 2> b{static_cast<unsigned char>(v & 0xff),
                                       static_cast<unsigned char>(v >> 8)};
  std::fwrite(b.data(), 1, b.size(), f);
}

void Put32(std::FILE* f, uint32_t v) {
  Put16(f, static_cast<uint16_t>(v & 0xffff));
  Put16(f, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool WavRecorder::Open(const std::string& path, int rate, int channels) {
  // Finishes an earlier recording's header before its file handle is replaced.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  rate_ = rate;
  channels_ = channels;
  dataBytes_ = 0;
  WriteHeader(0);
  return true;
}

void WavRecorder::WriteHeader(uint32_t dataBytes) {
  const auto channels = static_cast<uint16_t>(channels_);
  std::fwrite("RIFF", 1, 4, file_);
  // The 44 header bytes less the first 8, which this size leaves out.
  Put32(file_, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, file_);
  Put32(file_, 16);  // the size of the format block
  Put16(file_, 1);   // integer samples
  Put16(file_, channels);
  Put32(file_, static_cast<uint32_t>(rate_));
  // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
  Put32(file_, static_cast<uint32_t>(rate_) * channels * 2);
  Put16(file_, static_cast<uint16_t>(channels * 2));
  Put16(file_, 16);
  std::fwrite("data", 1, 4, file_);
  Put32(file_, dataBytes);
}

void WavRecorder::Write(const float* samples, int frames) {
  if (!file_) return;
  // In small pieces through a fixed buffer: a recording allocates nothing per frame.
  std::array<int16_t, 1024> pcm{};
  const size_t total = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
  for (size_t done = 0; done < total; done += pcm.size()) {
    // 600 stereo frames are 1200 samples, written as 1024 and then 176.
    const size_t n = std::min(pcm.size(), total - done);
    for (size_t i = 0; i < n; ++i) {
      // Without the clamp, 1.5 would scale to about 49150, beyond what int16_t holds.
      const float s = std::clamp(samples[done + i], -1.0f, 1.0f);
      pcm[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    // The file is little-endian, as every machine the game builds for.
    std::fwrite(pcm.data(), sizeof(int16_t), n, file_);
    dataBytes_ += static_cast<uint32_t>(n * sizeof(int16_t));
  }
}

void WavRecorder::Close() {
  if (!file_) return;
  std::fseek(file_, 0, SEEK_SET);
  WriteHeader(dataBytes_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace app
