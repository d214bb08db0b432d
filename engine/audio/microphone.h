// A microphone for a parent's recordings. The host decides whether there is
// one to offer (the desktop's SDL capture, the page's getUserMedia); without
// a factory the game offers no recording at all (under the JVM, whose Java
// side provides no capture).
//
// Samples arrive on the device's own thread; take() hands them to the main
// thread. Nothing is ever sent anywhere: the samples go to the caller only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Microphone {
 public:
  virtual ~Microphone() = default;
  // Opens the microphone without listening yet. False, with a sentence for a
  // parent, when there is none or the system will not let the game use it.
  virtual bool open(std::string& why) = 0;
  // Starts the flow of samples (the first one heard is the first take() gives).
  virtual void resume() = 0;
  // Stops listening and lets the device go; open() may come again.
  virtual void close() = 0;
  // What was heard since the last call: mono samples, -1..1, at rate().
  virtual std::vector<float> take() = 0;
  virtual int rate() const = 0;
  // Where the system asks the parent first (a browser), the answer comes
  // after open(): ready() once samples can flow, and failure() the
  // sentence when it said no or found none (empty otherwise).
  virtual bool ready() const { return true; }
  virtual std::string failure() const { return {}; }
};

using MicrophoneFactory = std::function<std::unique_ptr<Microphone>()>;

// Installed by the host (empty: no recording offered).
void setMicrophoneFactory(MicrophoneFactory factory);
bool microphoneOffered();
// A new microphone from the factory; null when none is offered.
std::unique_ptr<Microphone> makeMicrophone();

// The sentences every host gives for the two ways a microphone fails.
inline constexpr const char* kNoMicrophone =
    "No microphone was found. Plug one in or switch it on, then try again.";
inline constexpr const char* kMicrophoneRefused =
    "The game may not use the microphone. Allow it in the system's settings, then try again.";

}  // namespace engine
