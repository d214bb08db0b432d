#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/files.h"
#include "engine/base/frame_hooks.h"
#include "engine/base/log.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)) {
  // A short buffer would be read past its end by every back end; pad it
  // with transparent pixels instead.
  std::size_t needed = static_cast<std::size_t>(std::max(width_, 0)) *
                       static_cast<std::size_t>(std::max(height_, 0)) * 4u;
  if (rgba_.size() < needed) rgba_.resize(needed, 0);
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromEncoded(const std::uint8_t* data, std::size_t size,
                                              const std::string& name) {
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (rw == nullptr) return nullptr;
  SDL_Surface* decoded = IMG_Load_RW(rw, 1);
  if (decoded == nullptr) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (rgba == nullptr) return nullptr;

  const int w = rgba->w;
  const int h = rgba->h;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  if (SDL_LockSurface(rgba) == 0) {
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t row = static_cast<std::size_t>(w) * 4u;
    for (int y = 0; y < h; ++y) {
      std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row,
                  src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row);
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return std::make_shared<Texture>(w, h, std::move(pixels), name);
}

Texture::BackendData* Texture::backendData(const void* owner) const {
  return owner == backendOwner_ ? backend_.get() : nullptr;
}

void Texture::setBackendData(const void* owner, std::unique_ptr<BackendData> data) const {
  // One back end at a time: a picture drawn by another renderer is simply
  // uploaded again there.
  backend_ = std::move(data);
  backendOwner_ = owner;
}

TexturePtr Texture::solid(int width, int height, Color4B colour, std::string name) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height) * 4u);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i + 0] = colour.r;
    rgba[i + 1] = colour.g;
    rgba[i + 2] = colour.b;
    rgba[i + 3] = colour.a;
  }
  return std::make_shared<Texture>(width, height, std::move(rgba), std::move(name));
}

namespace {

// A missing picture stands in as a plain square, loud enough to be noticed
// on screen without breaking the layout around it.
constexpr int kPlaceholderSide = 64;

TexturePtr makePlaceholder(const std::string& name) {
  auto texture =
      Texture::solid(kPlaceholderSide, kPlaceholderSide, Color4B{255, 0, 255, 255}, name);
  texture->markPlaceholder();
  return texture;
}

std::unordered_map<std::string, TexturePtr>& cacheMap() {
  static std::unordered_map<std::string, TexturePtr> map;
  return map;
}

// Keys of pictures read from a file, which can be read again. Textures that
// were handed in (particle data, render targets) and the stand-ins of
// missing files (reported once) stay for good.
std::unordered_set<std::string>& readFromFile() {
  static std::unordered_set<std::string> keys;
  return keys;
}

// Pictures decoded ahead of their screen and not asked for yet.
std::unordered_set<std::string>& preloaded() {
  static std::unordered_set<std::string> keys;
  return keys;
}

// Pictures on their way from the worker (main thread only).
std::unordered_set<std::string>& inFlight() {
  static std::unordered_set<std::string> keys;
  return keys;
}

// Bumped by removeAll, so results decoded before it are dropped.
std::uint64_t& preloadGeneration() {
  static std::uint64_t generation = 0;
  return generation;
}

// Pictures the sweep let go, on their way out: a few are freed at each frame
// start, up to a small budget of time (at least one a frame, so the queue
// always drains). A screen's pictures freed all at once, with their renderer
// copies, cost the frame that lets it go a millisecond or more.
std::deque<TexturePtr>& letGo() {
  static std::deque<TexturePtr> textures;
  return textures;
}

constexpr auto kFreeingPerFrame = std::chrono::microseconds(50);

void freeSomeLetGo() {
  auto& textures = letGo();
  if (textures.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  do {
    textures.pop_front();
  } while (!textures.empty() && std::chrono::steady_clock::now() - start < kFreeingPerFrame);
}

// One thread that decodes queued pictures in order. It is started by the
// first preload and stopped (after the picture in hand) when the process ends.
// A screen that asks for a picture still on its way takes it over (claim),
// so a picture is never decoded twice nor held twice at once.
class PreloadWorker {
 public:
  struct Job {
    std::string name;
    std::string path;  // resolved on the main thread
    std::uint64_t generation;
    std::function<void(std::function<void()>)> handBack;
    std::uint64_t id = 0;  // set by push
  };

  static PreloadWorker& shared() {
    static PreloadWorker worker;
    return worker;
  }

  void push(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
#endif
      job.id = ++lastId_;
      // Results whose hand-back was dropped with an older cache go now.
      std::erase_if(results_, [&](const Result& r) { return r.generation < job.generation; });
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
      // A page without threads decodes in place; the picture is still
      // handed back through the main thread's queue, as from the worker.
      current_ = Result{job.id, job.name, job.generation, nullptr};
#else
      jobs_.push_back(std::move(job));
#endif
    }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    decode(std::move(job));
#else
    wake_.notify_one();
#endif
  }

  // What became of a picture handed to push, for a caller that wants it now.
  struct Claimed {
    bool decoded = false;  // the worker read it; `texture` is null if it could not
    TexturePtr texture;
  };
  // A picture still waiting in the queue leaves it (the caller reads it
  // itself); the one in hand is waited for; one decoded and not handed back
  // yet is taken, and its hand-back finds nothing.
  Claimed claim(const std::string& name, std::uint64_t generation) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto mine = [&](const auto& j) { return j.name == name && j.generation == generation; };
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
      if (mine(*it)) {
        jobs_.erase(it);
        return {};
      }
    }
    done_.wait(lock, [&] { return !(current_ && mine(*current_)); });
    auto it = std::find_if(results_.begin(), results_.end(), mine);
    if (it == results_.end()) return {};
    Claimed claimed{true, std::move(it->texture)};
    results_.erase(it);
    return claimed;
  }

  // The result of a hand-back, unless a claim took it first.
  std::optional<TexturePtr> take(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(results_.begin(), results_.end(),
                           [id](const Result& r) { return r.id == id; });
    if (it == results_.end()) return std::nullopt;
    TexturePtr texture = std::move(it->texture);
    results_.erase(it);
    return texture;
  }

  ~PreloadWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        current_ = Result{job.id, job.name, job.generation, nullptr};
      }
      if (!decode(std::move(job))) return;
    }
  }

  // Decodes the picture in hand (current_) and hands it back; false when the
  // worker is stopping.
  bool decode(Job job) {
    TexturePtr texture;
    std::ifstream in(job.path, std::ios::binary);
    if (in) {
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
      if (!in.bad()) texture = Texture::fromEncoded(bytes.data(), bytes.size(), job.name);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current_.reset();
      results_.push_back(Result{job.id, job.name, job.generation, std::move(texture)});
      if (stop_) {
        done_.notify_all();
        return false;
      }
    }
    done_.notify_all();
    job.handBack([this, id = job.id, name = std::move(job.name), generation = job.generation] {
      auto result = take(id);
      if (!result || generation != preloadGeneration()) return;
      inFlight().erase(name);
      // Unreadable: addImage reports it when the screen asks.
      if (!*result) return;
      auto& map = cacheMap();
      if (map.count(name) != 0) return;
      map.emplace(name, std::move(*result));
      readFromFile().insert(name);
      preloaded().insert(name);
    });
    return true;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;  // the picture in hand is finished
  struct Result {
    std::uint64_t id;
    std::string name;
    std::uint64_t generation;
    TexturePtr texture;
  };
  std::deque<Job> jobs_;
  std::optional<Result> current_;  // the picture in hand (no texture yet)
  std::vector<Result> results_;    // decoded, not handed back yet
  std::uint64_t lastId_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

TextureCache& TextureCache::shared() {
  static TextureCache instance;
  static const std::uint64_t hook = addSceneLeftHook([] { instance.removeUnused(); });
  static const std::uint64_t freeing = addFrameStartHook([] { freeSomeLetGo(); });
  (void)hook;
  (void)freeing;
  return instance;
}

std::size_t TextureCache::removeUnused() {
  auto& map = cacheMap();
  std::size_t dropped = 0;
  for (auto it = map.begin(); it != map.end();) {
    if (it->second.use_count() == 1 && preloaded().count(it->first) == 0 &&
        readFromFile().erase(it->first) != 0) {
      letGo().push_back(std::move(it->second));
      it = map.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

std::size_t TextureCache::bytes() const {
  std::size_t total = 0;
  for (const auto& [name, texture] : cacheMap()) total += texture->pixels().size();
  return total;
}

TexturePtr TextureCache::addImage(const std::string& fileName) {
  auto& map = cacheMap();
  if (auto it = map.find(fileName); it != map.end()) {
    preloaded().erase(fileName);
    return it->second;
  }

  TexturePtr texture;
  if (inFlight().erase(fileName) != 0) {
    // On its way from the worker: take it over rather than read it twice.
    auto claimed = PreloadWorker::shared().claim(fileName, preloadGeneration());
    if (claimed.texture) {
      readFromFile().insert(fileName);
      map.emplace(fileName, claimed.texture);
      return claimed.texture;
    }
  }
  if (auto bytes = Files::shared().readBytes(fileName)) {
    texture = Texture::fromEncoded(bytes->data(), bytes->size(), fileName);
    if (!texture) log("TextureCache: cannot decode picture \"%s\"", fileName.c_str());
  } else {
    log("TextureCache: missing picture \"%s\"", fileName.c_str());
  }
  // The placeholder is cached under the same name, so the file is reported once.
  if (!texture) {
    texture = makePlaceholder(fileName);
  } else {
    readFromFile().insert(fileName);
  }
  map.emplace(fileName, texture);
  return texture;
}

void TextureCache::add(const std::string& key, TexturePtr texture) {
  if (!texture) return;
  readFromFile().erase(key);
  cacheMap()[key] = std::move(texture);
}

TexturePtr TextureCache::find(const std::string& key) const {
  const auto& map = cacheMap();
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

void TextureCache::removeAll() {
  cacheMap().clear();
  letGo().clear();
  readFromFile().clear();
  preloaded().clear();
  inFlight().clear();
  ++preloadGeneration();
}

void TextureCache::preload(const std::vector<std::string>& fileNames,
                           std::function<void(std::function<void()>)> handBack) {
  if (!handBack) return;
  // Pictures preloaded for a screen that was not taken fall back under the
  // usual sweep.
  const std::unordered_set<std::string> wanted(fileNames.begin(), fileNames.end());
  for (auto it = preloaded().begin(); it != preloaded().end();) {
    it = wanted.count(*it) != 0 ? std::next(it) : preloaded().erase(it);
  }
  // A preload comes with a new screen, built by now: the pictures read
  // ahead for the screens not taken go at once rather than at the end of
  // the fade, when the new screen's own would already be there beside them.
  removeUnused();
  // Set up the decoders here, once, rather than on the worker.
  static const bool decoders = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)decoders;
  for (const auto& name : fileNames) {
    // Read already, for the screen that is leaving: kept as if preloaded,
    // or that screen's sweep would drop it and the next screen read it
    // again in one of its frames.
    if (cacheMap().count(name) != 0) {
      if (readFromFile().count(name) != 0) preloaded().insert(name);
      continue;
    }
    if (inFlight().count(name) != 0) continue;
    std::string path = Files::shared().fullPathFor(name);
    if (path.empty()) {
      // Said here, once, as loading it would: a screen may list a picture
      // (a pop's pieces, say) that this visit never shows.
      static std::unordered_set<std::string> reported;
      if (reported.insert(name).second) log("TextureCache: missing picture \"%s\"", name.c_str());
      continue;
    }
    inFlight().insert(name);
    PreloadWorker::shared().push({name, std::move(path), preloadGeneration(), handBack});
  }
}

std::size_t TextureCache::preloadsPending() const {
  return inFlight().size();
}

std::size_t TextureCache::count() const {
  return cacheMap().size();
}

}  // namespace engine
