#pragma once
// The few browser calls the web platform makes that html5.h does not offer: the console,
// localStorage, vibration, Web Audio and the page's loading screen, written in
// JavaScript inside WebBridge.cpp.
#include <string>

namespace ml::web {

void ConsoleLog(const std::string& line);
// The stored text under `key`, or false when there is none.
bool StorageRead(const std::string& key, std::string& text);
bool StorageWrite(const std::string& key, const std::string& text);
// Vibrates for the pattern of on/off milliseconds where the browser can.
void Vibrate(const int* pattern, int count);
// Starts Web Audio (call from a touch, click or key press: browsers allow sound only in
// one) and says whether it runs, or the browser has none. Its callback pulls frames from
// the engine's mixer.
bool StartAudio();
// The current WebGL context's antialias (1), alpha (2), depth (4) and stencil (8).
int ContextAttributes();
// Tells the page the game is running, so it hides its loading bar.
void SignalRunning();
// Renders the sounds that wait for their samples, one whenever the page is idle, from a
// second after it is called on.
void RenderSoundsWhenIdle();

}  // namespace ml::web
