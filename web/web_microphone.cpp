// The page's microphone (web/microphone.js): getUserMedia, asked when a
// recording starts; its answer comes later, through ready() and failure().
#include "web/web_microphone.h"

#include <emscripten.h>

#include <vector>

namespace zeffolo::web {
namespace {

// Passes every call through to the page's script, which holds the recording; the only state on
// this side is whether an open succeeded and has not been closed since.
class WebMicrophone : public engine::Microphone {
 public:
  ~WebMicrophone() override { close(); }

  bool open(std::string& why) override {
    // Zero from the script means success; `why` is written only on failure.
    if (EM_ASM_INT({ return Module.zeffoloMicrophone.open(); }) != 0) {
      why = engine::kNoMicrophone;
      return false;
    }
    open_ = true;
    return true;
  }
  void resume() override {
    EM_ASM({ Module.zeffoloMicrophone.resume(); });
  }
  void close() override {
    // The flag keeps the destructor from closing the script's side again after an explicit
    // close(), or when open() failed.
    if (open_) EM_ASM({ Module.zeffoloMicrophone.close(); });
    open_ = false;
  }
  std::vector<float> take() override {
    const int n = EM_ASM_INT({ return Module.zeffoloMicrophone.available(); });
    // Sized before the script writes into its memory: 480 waiting samples make 480 floats, while
    // zero or a negative count gives an empty vector and skips the copy.
    std::vector<float> out(static_cast<std::size_t>(n > 0 ? n : 0));
    if (!out.empty()) {
      EM_ASM({ Module.zeffoloMicrophone.takeInto($0, $1); }, out.data(), n);
    }
    return out;
  }
  int rate() const override {
    return EM_ASM_INT({ return Module.zeffoloMicrophone.rate(); });
  }
  bool ready() const override {
    return EM_ASM_INT({ return Module.zeffoloMicrophone.ready(); }) != 0;
  }
  std::string failure() const override {
    switch (EM_ASM_INT({ return Module.zeffoloMicrophone.failure(); })) {
      case 1:
        return engine::kNoMicrophone;
      case 2:
        return engine::kMicrophoneRefused;
      // Any other code gives an empty string.
      default:
        return {};
    }
  }

 private:
  bool open_ = false;
};

}  // namespace

std::unique_ptr<engine::Microphone> makeWebMicrophone() {
  return std::make_unique<WebMicrophone>();
}

}  // namespace zeffolo::web
