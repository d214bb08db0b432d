#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/base/files.h"
#include "engine/base/frame_hooks.h"
#include "engine/base/log.h"
#include "engine/render/detail/picture_decode.h"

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
                                              const std::string& name, std::string* why) {
  auto fail = [why](const char* reason) -> std::shared_ptr<Texture> {
    if (why != nullptr) *why = reason;
    return nullptr;
  };
  if (data == nullptr || size == 0) return fail("the file is empty");
  if (detail::looksLikePng(data, size)) {
    detail::DecodedPng png = detail::decodePng(data, size);
    if (!png.ok()) {
      if (why != nullptr) *why = png.error;
      return nullptr;
    }
    return std::make_shared<Texture>(png.width, png.height, std::move(png.rgba), name);
  }
  // JPEG is the one other kind we read; SDL_image's other decoders are not
  // offered bytes that merely claim to be a picture.
  if (!detail::looksLikeJpeg(data, size)) return fail("not a PNG or JPEG picture");
  if (size > static_cast<std::size_t>(INT32_MAX)) return fail("the file is too large");
  // The decoder makes its picture as big as the frame header says before
  // it reads a pixel: the same limits as for PNG, checked first.
  const detail::PictureSize frame = detail::jpegHeaderSize(data, size);
  if (frame.width <= 0 || frame.height <= 0) return fail("the JPEG data has no frame size");
  if (static_cast<std::uint32_t>(frame.width) > detail::kMostPictureSide ||
      static_cast<std::uint32_t>(frame.height) > detail::kMostPictureSide ||
      static_cast<std::uint64_t>(frame.width) * static_cast<std::uint64_t>(frame.height) >
          detail::kMostPicturePixels)
    return fail("the picture is too large");
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (rw == nullptr) return fail("out of memory");
  // The JPEG reader itself: given a type, SDL_image would still try every
  // format whose signature it finds anywhere near the start (SVG, say).
  SDL_Surface* decoded = IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (decoded == nullptr) return fail("the JPEG data cannot be decoded");
  // A colour key would have to become alpha, so such a picture is converted.
  SDL_Surface* rgba = decoded;
  if (decoded->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(decoded)) {
    rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (rgba == nullptr) return fail("the JPEG data cannot be converted");
  }

  const int w = rgba->w;
  const int h = rgba->h;
  const std::size_t row = static_cast<std::size_t>(w) * 4u;
  std::vector<std::uint8_t> pixels;
  if (SDL_LockSurface(rgba) == 0) {
    // Appended rather than zero-filled first and then overwritten.
    pixels.reserve(row * static_cast<std::size_t>(h));
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    if (static_cast<std::size_t>(rgba->pitch) == row) {
      pixels.insert(pixels.end(), src, src + row * static_cast<std::size_t>(h));
    } else {
      for (int y = 0; y < h; ++y) {
        const auto* line =
            src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch);
        pixels.insert(pixels.end(), line, line + row);
      }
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

// When each cached picture was last asked for or shown, on a count of uses
// rather than a clock, so the order is the same on every run. Main thread.
std::unordered_map<std::string, std::uint64_t>& lastUse() {
  static std::unordered_map<std::string, std::uint64_t> uses;
  return uses;
}

void touch(const std::string& name) {
  static std::uint64_t uses = 0;
  lastUse()[name] = ++uses;
}

std::size_t& budget() {
  static std::size_t bytes = TextureCache::kDefaultBudgetBytes;
  return bytes;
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

// Sets up the decoders once, on the main thread: their lazy set-up on first
// use is not safe from several threads at once.
void initDecoders() {
  static const bool decoders = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)decoders;
}

// A picture that is there but does not decode (cut short, damaged) is
// drawn as nothing, at its own size when its header gives one, so the
// screen around it keeps its layout and its hit areas.
TexturePtr makeBlankStandIn(const std::string& name, detail::PictureSize size) {
  if (size.width == 0) size = {kPlaceholderSide, kPlaceholderSide};
  auto texture = Texture::solid(size.width, size.height, Color4B{0, 0, 0, 0}, name);
  texture->markPlaceholder();
  return texture;
}

// What reading one picture gave.
struct Decoded {
  TexturePtr texture;  // the picture, or its blank stand-in when it does not decode
  std::string error;   // why it does not decode; empty when it does
};

std::atomic<std::uint64_t>& decodeCount() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

// Any thread.
Decoded decodeBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  decodeCount().fetch_add(1, std::memory_order_relaxed);
  std::string why;
  if (auto texture = Texture::fromEncoded(bytes.data(), bytes.size(), name, &why))
    return {std::move(texture), {}};
  if (why.empty()) why = "cannot be decoded";
  return {makeBlankStandIn(name, detail::pngHeaderSize(bytes.data(), bytes.size())),
          std::move(why)};
}

// Any thread. `path` is resolved already: read as it stands, so a relative
// asset folder is not searched again from the search paths.
Decoded decodeFile(const std::string& path, const std::string& name) {
  auto bytes = readFileUpTo(path, std::numeric_limits<std::size_t>::max());
  if (!bytes) return {makeBlankStandIn(name, {}), "the file cannot be read"};
  return decodeBytes(*bytes, name);
}

// Main thread. A picture that did not decode, wherever it was read (here,
// ahead on the worker, or with a screen's batch), is named in the log and
// joins the cache as its stand-in for good, as a missing file's does: it
// is named once, and not read again.
TexturePtr joinBroken(const std::string& name, const Decoded& decoded) {
  auto [it, added] = cacheMap().emplace(name, decoded.texture);
  if (added) {
    log("TextureCache: cannot decode picture \"%s\": %s", name.c_str(), decoded.error.c_str());
  }
  return it->second;
}

// A broken file leaves its error message in SDL's storage for the thread
// that decoded it, which SDL frees only for threads of its own making.
[[maybe_unused]] void releaseThreadErrors() {
  SDL_TLSCleanup();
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
      if (!thread_.joinable())
        thread_ = std::thread([this] {
          run();
          releaseThreadErrors();
        });
#endif
      job.id = ++lastId_;
      // Results whose hand-back was dropped with an older cache go now.
      std::erase_if(results_, [&](const Result& r) { return r.generation < job.generation; });
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
      // A page without threads decodes in place; the picture is still
      // handed back through the main thread's queue, as from the worker.
      current_ = Result{job.id, job.name, job.generation, {}};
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
    bool decoded = false;  // the worker read it
    Decoded picture;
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
    Claimed claimed{true, std::move(it->picture)};
    results_.erase(it);
    return claimed;
  }

  // Takes a picture that is still waiting in the queue out of it, for a
  // caller that reads it itself; false when the worker has it in hand or
  // has decoded it already (claim gets it then).
  bool withdraw(const std::string& name, std::uint64_t generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) {
      return j.name == name && j.generation == generation;
    });
    if (it == jobs_.end()) return false;
    jobs_.erase(it);
    return true;
  }

  // Until the queue is empty and nothing is in hand.
  void waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return stop_ || (jobs_.empty() && !current_); });
  }

  // Jobs queued before removeAll: nobody will take their pictures.
  void dropOlderThan(std::uint64_t generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(jobs_, [&](const Job& j) { return j.generation < generation; });
  }

  // The result of a hand-back, unless a claim took it first.
  std::optional<Decoded> take(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(results_.begin(), results_.end(),
                           [id](const Result& r) { return r.id == id; });
    if (it == results_.end()) return std::nullopt;
    Decoded picture = std::move(it->picture);
    results_.erase(it);
    return picture;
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
        current_ = Result{job.id, job.name, job.generation, {}};
      }
      if (!decode(std::move(job))) return;
    }
  }

  // Decodes the picture in hand (current_) and hands it back; false when the
  // worker is stopping. The picture stays "in hand" until its hand-back is
  // given, so that one who waits for the worker to be idle finds every
  // hand-back queued.
  bool decode(Job job) {
    Decoded picture = decodeFile(job.path, job.name);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      results_.push_back(Result{job.id, job.name, job.generation, std::move(picture)});
      if (stop_) {
        current_.reset();
        done_.notify_all();
        return false;
      }
    }
    job.handBack([this, id = job.id, name = job.name, generation = job.generation] {
      auto result = take(id);
      if (!result || generation != preloadGeneration()) return;
      inFlight().erase(name);
      auto& map = cacheMap();
      if (map.count(name) != 0) return;
      // Named now, though no screen may ever show it.
      if (!result->error.empty()) {
        joinBroken(name, *result);
        return;
      }
      map.emplace(name, std::move(result->texture));
      readFromFile().insert(name);
      preloaded().insert(name);
      touch(name);
    });
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current_.reset();
    }
    done_.notify_all();
    return true;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;  // the picture in hand is finished
  struct Result {
    std::uint64_t id;
    std::string name;
    std::uint64_t generation;
    Decoded picture;
  };
  std::deque<Job> jobs_;
  std::optional<Result> current_;  // the picture in hand (no texture yet)
  std::vector<Result> results_;    // decoded, not handed back yet
  std::uint64_t lastId_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// A screen's pictures read on a few short-lived threads while the screen is
// built on the main thread. A picture the build asks for before a thread has
// started it is read by the main thread at once; one a thread is reading is
// waited for. Main thread only, apart from the threads' own reads.
class ReadBatch {
 public:
  struct Read {
    std::string name;
    std::string path;
    std::uintmax_t bytes = 0;
    Decoded picture;
    enum State { Waiting, Reading, Done } state = Waiting;  // under the batch's mutex
    bool taken = false;  // main thread: handed to the cache during the build
  };

  static ReadBatch& shared() {
    static ReadBatch batch;
    return batch;
  }

  bool active() const { return !reads_.empty(); }

  void start(std::vector<std::unique_ptr<Read>> reads) {
    reads_ = std::move(reads);
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    // A few threads: the decoding is nearly all inflating, and a screen's
    // pictures are a few dozen files of similar size.
    constexpr std::size_t kMostThreads = 7;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min({kMostThreads, cores, reads_.size()});
    for (std::size_t t = 0; t < helpers; ++t) {
      threads_.emplace_back([this] {
        readAll();
        releaseThreadErrors();
      });
    }
#endif
  }

  // The picture `name` of the batch, read (by a thread, or here); nothing
  // when the batch does not hold it.
  Read* take(const std::string& name) {
    if (reads_.empty()) return nullptr;
    auto it = std::find_if(reads_.begin(), reads_.end(),
                           [&](const auto& r) { return r->name == name && !r->taken; });
    if (it == reads_.end()) return nullptr;
    Read& read = **it;
    readOne(read, /*wait=*/true);
    read.taken = true;
    return &read;
  }

  // Reads what is left (here too), waits for the threads, and hands back
  // the whole batch.
  std::vector<std::unique_ptr<Read>> finish() {
    readAll();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    return std::exchange(reads_, {});
  }

  // At exit: what no thread has started is not read any more.
  ~ReadBatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& read : reads_) {
        if (read->state == Read::Waiting) read->state = Read::Done;
      }
    }
    for (auto& thread : threads_) thread.join();
  }

 private:
  // Any thread: reads `read` unless another has started it; `wait` then
  // waits for that one.
  void readOne(Read& read, bool wait) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (read.state != Read::Waiting) {
        if (wait) done_.wait(lock, [&] { return read.state == Read::Done; });
        return;
      }
      read.state = Read::Reading;
    }
    Decoded picture = decodeFile(read.path, read.name);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      read.picture = std::move(picture);
      read.state = Read::Done;
    }
    done_.notify_all();
  }

  void readAll() {
    for (auto& read : reads_) readOne(*read, /*wait=*/false);
  }

  std::vector<std::unique_ptr<Read>> reads_;  // set and cleared on the main thread only
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable done_;
};

// A picture read from its file joins the cache; like a preloaded one, it is
// kept past a sweep until the next preload, as the screen may show it later.
void joinCache(const std::string& name, TexturePtr texture) {
  if (!texture) return;
  cacheMap().emplace(name, std::move(texture));
  readFromFile().insert(name);
  preloaded().insert(name);
  touch(name);
}

}  // namespace

TextureCache& TextureCache::shared() {
  static TextureCache instance;
  static const std::uint64_t hook = addSceneLeftHook([] { instance.trimToBudget(); });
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
      lastUse().erase(it->first);
      it = map.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

std::size_t TextureCache::trimToBudget() {
  auto& map = cacheMap();
  std::size_t total = 0;
  struct Candidate {
    std::uint64_t lastUse;
    std::unordered_map<std::string, TexturePtr>::iterator at;
  };
  std::vector<Candidate> candidates;
  for (auto it = map.begin(); it != map.end(); ++it) {
    total += it->second->pixels().size();
    // Held by anything but the cache (a sprite, an atlas): on screen.
    if (it->second.use_count() > 1) {
      touch(it->first);
      continue;
    }
    if (readFromFile().count(it->first) == 0 || preloaded().count(it->first) != 0) continue;
    auto use = lastUse().find(it->first);
    candidates.push_back({use == lastUse().end() ? 0 : use->second, it});
  }
  if (total <= budget()) return 0;
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.lastUse < b.lastUse; });
  std::size_t dropped = 0;
  for (const Candidate& c : candidates) {
    if (total <= budget()) break;
    total -= c.at->second->pixels().size();
    readFromFile().erase(c.at->first);
    lastUse().erase(c.at->first);
    letGo().push_back(std::move(c.at->second));
    map.erase(c.at);
    ++dropped;
  }
  return dropped;
}

void TextureCache::setBudgetBytes(std::size_t bytes) {
  budget() = bytes;
}

std::size_t TextureCache::budgetBytes() const {
  return budget();
}

std::uint64_t TextureCache::decodes() const {
  return decodeCount().load(std::memory_order_relaxed);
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
    touch(fileName);
    return it->second;
  }
  if (auto read = ReadBatch::shared().take(fileName)) {
    if (!read->picture.error.empty()) return joinBroken(fileName, read->picture);
    joinCache(fileName, read->picture.texture);
    preloaded().erase(fileName);
    return read->picture.texture;
  }

  if (inFlight().erase(fileName) != 0) {
    // On its way from the worker: take it over rather than read it twice.
    auto claimed = PreloadWorker::shared().claim(fileName, preloadGeneration());
    if (claimed.decoded) {
      if (!claimed.picture.error.empty()) return joinBroken(fileName, claimed.picture);
      readFromFile().insert(fileName);
      touch(fileName);
      map.emplace(fileName, claimed.picture.texture);
      return claimed.picture.texture;
    }
  }
  auto bytes = Files::shared().readBytes(fileName);
  if (!bytes) {
    log("TextureCache: missing picture \"%s\"", fileName.c_str());
    // The placeholder is cached under the same name, so the file is reported once.
    TexturePtr texture = makePlaceholder(fileName);
    map.emplace(fileName, texture);
    return texture;
  }
  Decoded picture = decodeBytes(*bytes, fileName);
  if (!picture.error.empty()) return joinBroken(fileName, picture);
  readFromFile().insert(fileName);
  touch(fileName);
  map.emplace(fileName, picture.texture);
  return picture.texture;
}

void TextureCache::add(const std::string& key, TexturePtr texture) {
  if (!texture) return;
  readFromFile().erase(key);
  cacheMap()[key] = std::move(texture);
}

TexturePtr TextureCache::find(const std::string& key) const {
  const auto& map = cacheMap();
  if (map.count(key) == 0) {
    if (auto read = ReadBatch::shared().take(key)) {
      if (read->picture.error.empty()) {
        joinCache(key, read->picture.texture);
      } else {
        joinBroken(key, read->picture);
      }
    }
  }
  auto it = map.find(key);
  if (it == map.end()) return nullptr;
  touch(key);
  return it->second;
}

void TextureCache::removeAll() {
  ReadBatch::shared().finish();
  cacheMap().clear();
  letGo().clear();
  readFromFile().clear();
  lastUse().clear();
  preloaded().clear();
  inFlight().clear();
  ++preloadGeneration();
  PreloadWorker::shared().dropOlderThan(preloadGeneration());
}

void TextureCache::addImages(const std::vector<std::string>& fileNames) {
  finishImages();
  initDecoders();
  auto& map = cacheMap();
  std::vector<std::unique_ptr<ReadBatch::Read>> reads;
  std::unordered_set<std::string> listed;
  for (const auto& name : fileNames) {
    if (map.count(name) != 0 || !listed.insert(name).second) continue;
    // One the worker has in hand or has finished is taken over by addImage
    // when the screen asks; one still queued is read here with the rest.
    if (inFlight().count(name) != 0) {
      if (!PreloadWorker::shared().withdraw(name, preloadGeneration())) continue;
      inFlight().erase(name);
    }
    std::string path = Files::shared().fullPathFor(name);
    // Missing: left to addImage, which reports it when it is asked for.
    if (path.empty()) continue;
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    auto read = std::make_unique<ReadBatch::Read>();
    read->name = name;
    read->path = std::move(path);
    read->bytes = ec ? 0 : bytes;
    reads.push_back(std::move(read));
  }
  if (reads.empty()) return;
  // The biggest first, so that no thread is left with a large one at the end.
  std::sort(reads.begin(), reads.end(),
            [](const auto& a, const auto& b) { return a->bytes > b->bytes; });
  ReadBatch::shared().start(std::move(reads));
}

void TextureCache::finishImages() {
  auto& batch = ReadBatch::shared();
  if (!batch.active()) return;
  for (auto& read : batch.finish()) {
    if (read->taken) continue;  // asked for during the build: in the cache already
    // One that does not decode is named now, though no screen may show it.
    if (!read->picture.error.empty()) {
      joinBroken(read->name, read->picture);
    } else {
      joinCache(read->name, std::move(read->picture.texture));
    }
  }
}

void TextureCache::preload(const std::vector<std::string>& fileNames,
                           std::function<void(std::function<void()>)> handBack) {
  if (!handBack) return;
  // A screen's pictures still being read join the cache first, so that
  // none of them is queued for the worker as well.
  finishImages();
  // Pictures preloaded for a screen that was not taken fall back under the
  // usual sweep.
  const std::unordered_set<std::string> wanted(fileNames.begin(), fileNames.end());
  for (auto it = preloaded().begin(); it != preloaded().end();) {
    it = wanted.count(*it) != 0 ? std::next(it) : preloaded().erase(it);
  }
  // A preload comes with a new screen, built by now, while the screen
  // before is still up: both screens' pictures count as just used, and
  // what is over the budget goes at once rather than at the end of the
  // fade, when the new screen's own would already be there beside it.
  trimToBudget();
  initDecoders();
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

void TextureCache::waitForPreloads() const {
  PreloadWorker::shared().waitUntilIdle();
}

std::size_t TextureCache::preloadsPending() const {
  return inFlight().size();
}

std::size_t TextureCache::count() const {
  return cacheMap().size();
}

}  // namespace engine
