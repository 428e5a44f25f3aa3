#include "platform/web/WebBridge.h"

#include <emscripten.h>

#include <array>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {

// clang-format off
EM_JS(void, ml_console_log, (const char* line), {
  console.log(UTF8ToString(line));
});

EM_JS(char*, ml_storage_read, (const char* key), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    var bytes = lengthBytesUTF8(value) + 1;
    var out = _malloc(bytes);
    stringToUTF8(value, out, bytes);
    return out;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, ml_storage_write, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, ml_vibrate, (const int* pattern, int count), {
  if (!navigator.vibrate) return;
  var list = [];
  for (var i = 0; i < count; ++i) list.push(HEAP32[(pattern >> 2) + i]);
  try { navigator.vibrate(list); } catch (e) {}
});

// A ScriptProcessor pulls stereo frames from the mixer on the main thread, where the
// engine lives, so no locking is needed.
// Returns whether the sound runs: a context made or resumed outside an event the browser
// counts as the player's stays suspended, and the next touch tries again.
EM_JS(int, ml_start_audio, (), {
  if (Module.mlAudio) {
    if (Module.mlAudio.state === 'suspended') Module.mlAudio.resume();
    return Module.mlAudio.state === 'running' ? 1 : 0;
  }
  var AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextType) return 1;
  var context = new AudioContextType();
  Module.mlAudio = context;
  _ml_web_audio_rate(context.sampleRate);
  var node = context.createScriptProcessor(1024, 0, 2);
  node.onaudioprocess = function(event) {
    var left = event.outputBuffer.getChannelData(0);
    var right = event.outputBuffer.getChannelData(1);
    var frames = left.length;
    var pointer = _ml_web_mix_audio(frames) >> 2;
    for (var i = 0; i < frames; ++i) {
      left[i] = HEAPF32[pointer + 2 * i];
      right[i] = HEAPF32[pointer + 2 * i + 1];
    }
  };
  node.connect(context.destination);
  Module.mlAudioNode = node;
  if (context.state === 'suspended') context.resume();
  return context.state === 'running' ? 1 : 0;
});

// What the current context really has: antialias 1, alpha 2, depth 4, stencil 8.
EM_JS(int, ml_context_attributes, (), {
  var a = GLctx.getContextAttributes();
  return (a.antialias ? 1 : 0) | (a.alpha ? 2 : 0) | (a.depth ? 4 : 0) | (a.stencil ? 8 : 0);
});

EM_JS(void, ml_signal_running, (), {
  if (Module.onGameRunning) Module.onGameRunning();
});

// One sound per idle moment of the page (or every 50 ms where the browser has no idle
// callbacks, and at the latest after a second), until every sound is ready; from a
// second after the first frame on. Before that the page catches up with its first
// frames (a GL without a GPU draws them slowly) and a touch waits for them: a sound
// rendered in an idle moment then (the lobby's ambience takes 50 ms) held the answer to
// the player's first touch back further.
EM_JS(void, ml_render_sounds_when_idle, (), {
  var next = function() {
    if (window.requestIdleCallback) {
      window.requestIdleCallback(step, {timeout: 1000});
    } else {
      setTimeout(step, 50);
    }
  };
  var step = function() { if (_ml_web_render_sound()) next(); };
  setTimeout(next, 1000);
});
// clang-format on

}  // namespace

namespace {

constexpr int kMaxAudioFrames = 4096;
std::array<float, kMaxAudioFrames * 2> mixBuffer{};

}  // namespace

// The audio callback's side in C++: Web Audio asks for frames, the engine's mixer fills
// them (called from the JavaScript above).
extern "C" {

EMSCRIPTEN_KEEPALIVE void ml_web_audio_rate(int rate) {
  if (ml::AudioMixer* mixer = ml::AudioMixer::Find()) mixer->SetOutputRate(rate);
}

// Renders one sound that waits for its samples; false once none waits.
EMSCRIPTEN_KEEPALIVE int ml_web_render_sound() {
  return ml::AudioClip::RenderWaitingClip() ? 1 : 0;
}

// Returns the interleaved stereo frames (silence when the game has no mixer).
EMSCRIPTEN_KEEPALIVE float* ml_web_mix_audio(int frames) {
  frames = frames < kMaxAudioFrames ? frames : kMaxAudioFrames;
  if (ml::AudioMixer* mixer = ml::AudioMixer::Find()) {
    mixer->Mix(mixBuffer.data(), frames, 2);
  } else {
    mixBuffer.fill(0.0f);
  }
  return mixBuffer.data();
}

}  // extern "C"

namespace ml::web {

void ConsoleLog(const std::string& line) {
  ml_console_log(line.c_str());
}

bool StorageRead(const std::string& key, std::string& text) {
  char* value = ml_storage_read(key.c_str());
  if (!value) return false;
  text = value;
  std::free(value);
  return true;
}

bool StorageWrite(const std::string& key, const std::string& text) {
  return ml_storage_write(key.c_str(), text.c_str()) != 0;
}

void Vibrate(const int* pattern, int count) {
  ml_vibrate(pattern, count);
}

bool StartAudio() {
  return ml_start_audio() != 0;
}

int ContextAttributes() {
  return ml_context_attributes();
}

void SignalRunning() {
  ml_signal_running();
}

void RenderSoundsWhenIdle() {
  ml_render_sounds_when_idle();
}

}  // namespace ml::web
