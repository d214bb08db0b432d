/*
 * Turns a sound file's bytes into interleaved 16-bit samples at the rate and channel count the
 * caller asks for. loadSound reads the file and passes it to decodeSound, which builds one Decoder
 * per sound: open sets up demuxer, codec and resampler, then decodeAll pushes packets through them
 * into result_. Failures come back as an empty result with the reason in the caller's error
 * string. framesFromHeader stands apart and works out an mp3's length from its header bytes
 * without decoding. Under Emscripten decodeSound gives only an error, while the header path still
 * works.
 */
#include "engine/audio/detail/sound_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/base/files.h"
#include "engine/base/log.h"

#ifndef __EMSCRIPTEN__
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#endif

namespace engine::detail {

#ifndef __EMSCRIPTEN__
namespace {

// Only audio containers may be probed: a demuxer such as hls or concat would
// otherwise follow names inside the file to other files or URLs.
constexpr const char* kAudioFormats = "mp3,wav,ogg,mov,mp4,m4a,3gp,3g2,mj2,aac,flac";
constexpr int kIoBufferSize = 16 * 1024;
constexpr int kMinInputRate = 1000;    // frames per second
constexpr int kMaxInputRate = 768000;  // frames per second
constexpr int kMaxInputChannels = 32;
// Below this the probe only guessed (FFmpeg itself calls such a match a
// possible misdetection): random bytes can look like an mp3 frame or two.
constexpr int kMinProbeScore = AVPROBE_SCORE_RETRY;

std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The file's bytes, read by FFmpeg through our own I/O so that no name is
// ever handed to FFmpeg's protocol layer.
struct MemoryReader {
  // A view, not a copy: the caller's bytes must outlive the Decoder.
  std::span<const std::uint8_t> bytes;
  // Stays within 0..bytes.size(), as read and seek both ensure; otherwise the unsigned subtraction
  // in read would wrap.
  std::size_t position = 0;

  static int read(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<MemoryReader*>(opaque);
    std::size_t left = self->bytes.size() - self->position;
    // FFmpeg expects the end of data as this code, not as a count of 0.
    if (left == 0) return AVERROR_EOF;
    std::size_t count = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, self->bytes.data() + self->position, count);
    self->position += count;
    return static_cast<int>(count);
  }

  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MemoryReader*>(opaque);
    auto size = static_cast<std::int64_t>(self->bytes.size());
    std::int64_t target = 0;
    // AVSEEK_FORCE is a flag that may be mixed into whence, so it is masked off first. AVSEEK_SIZE
    // only asks for the length and leaves the position alone.
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return size;
      case SEEK_SET:
        target = offset;
        break;
      case SEEK_CUR:
        target = static_cast<std::int64_t>(self->position) + offset;
        break;
      case SEEK_END:
        target = size + offset;
        break;
      default:
        return AVERROR(EINVAL);
    }
    // A target equal to size is allowed; the next read then reports the end.
    if (target < 0 || target > size) return AVERROR(EINVAL);
    self->position = static_cast<std::size_t>(target);
    return target;
  }
};

struct IoContextDeleter {
  void operator()(AVIOContext* io) const {
    if (!io) return;
    // Freed through the context because FFmpeg may have swapped the buffer it was given for
    // another. avio_context_free does not free it.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct FormatDeleter {
  // With custom I/O this leaves the AVIOContext alone, so io_ remains its owner.
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrDeleter {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// Serves one run, since run moves result_ out. FFmpeg is given the address of reader_, so a
// Decoder must stay where it was built; deleting the copy operations rules out moves as well.
class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> bytes, PcmFormat out) : reader_{bytes, 0}, out_(out) {}
  ~Decoder() { av_channel_layout_uninit(&inLayout_); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  std::optional<DecodedSound> run(std::string& error) {
    if (!open(error) || !decodeAll(error)) return std::nullopt;
    // Damaged packets are skipped without failing, so decodeAll can succeed and still leave
    // nothing to play.
    if (result_.samples.empty()) {
      error = "no audio in it could be decoded";
      return std::nullopt;
    }
    return std::move(result_);
  }

 private:
  bool open(std::string& error) {
    // Must come from av_malloc, because FFmpeg may free or replace this buffer with its own
    // allocator.
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) {
      error = "out of memory";
      return false;
    }
    // The 0 makes the context read-only, and the null is the unused write callback. Until this
    // call succeeds the buffer belongs to us, hence the av_free below.
    io_.reset(avio_alloc_context(buffer, kIoBufferSize, 0, &reader_, &MemoryReader::read, nullptr,
                                 &MemoryReader::seek));
    if (!io_) {
      av_free(buffer);
      error = "out of memory";
      return false;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format) {
      error = "out of memory";
      return false;
    }
    // Set before opening, so that the probe already reads from memory; the null name below leaves
    // FFmpeg nothing else to open.
    format->pb = io_.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kAudioFormats, 0);
    int rc = avformat_open_input(&format, nullptr, nullptr, &options);
    // FFmpeg leaves unused options in the dictionary, so it is freed whether or not the open
    // worked.
    av_dict_free(&options);
    if (rc < 0) {  // avformat_open_input has freed `format`
      error = "not a sound file (" + avError(rc) + ")";
      return false;
    }
    // Ownership passes to format_ only after a successful open; holding it earlier would free it
    // twice on failure.
    format_.reset(format);
    if (format->probe_score < kMinProbeScore) {
      error = "not a sound file (its format could only be guessed)";
      return false;
    }
    if ((rc = avformat_find_stream_info(format, nullptr)) < 0) {
      error = "cannot read its streams (" + avError(rc) + ")";
      return false;
    }
    const AVCodec* codec = nullptr;
    // The two -1 values mean no preferred stream and no related one. The call also picks the
    // decoder, and returns a negative code when there is none.
    stream_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) {
      error = "it holds no audio stream that can be decoded";
      return false;
    }
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_) {
      error = "out of memory";
      return false;
    }
    // The stream's parameters must be in the context before avcodec_open2, since decoders may need
    // the setup data they carry.
    if ((rc = avcodec_parameters_to_context(codec_.get(), format->streams[stream_]->codecpar)) <
            0 ||
        (rc = avcodec_open2(codec_.get(), codec, nullptr)) < 0) {
      error = std::string("cannot open its ") + codec->name + " decoder (" + avError(rc) + ")";
      return false;
    }
    if (!acceptable(codec_->sample_rate, codec_->ch_layout.nb_channels, error)) return false;
    // The format is set before any conversion because frames() divides by its channel count. The
    // limit that convert checks follows from the output rate: 600 s at 44100 Hz is 26,460,000
    // frames.
    result_.format = out_;
    maxFrames_ = static_cast<std::size_t>(kMaxDecodedSeconds * out_.rate);
    return openResampler(codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, error);
  }

  // A header may claim any rate; resampling from an absurd one would build
  // filters of absurd size.
  static bool acceptable(int rate, int channels, std::string& error) {
    if (rate >= kMinInputRate && rate <= kMaxInputRate && channels > 0 &&
        channels <= kMaxInputChannels) {
      return true;
    }
    error =
        engine::format("its audio has an unplayable layout (%d Hz, %d channels)", rate, channels);
    return false;
  }

  // Builds swr_ for one input layout, replacing any earlier resampler, and records that layout in
  // the three in... fields that followFrameLayout compares against. The layout argument must not
  // be inLayout_ itself, which is cleared first.
  bool openResampler(const AVChannelLayout& layout, AVSampleFormat sampleFormat, int rate,
                     std::string& error) {
    av_channel_layout_uninit(&inLayout_);
    // Some streams give a channel count without saying which speakers they are. The default layout
    // for that count is used then, so 2 channels become stereo.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&inLayout_, layout.nb_channels);
    } else if (av_channel_layout_copy(&inLayout_, &layout) < 0) {
      error = "out of memory";
      return false;
    }
    inFormat_ = sampleFormat;
    inRate_ = rate;
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, out_.channels);
    SwrContext* swr = nullptr;
    int rc = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, out_.rate, &inLayout_,
                                 sampleFormat, rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    // Handed over before the checks, so a resampler that fails to initialise is still freed.
    swr_.reset(swr);
    if (rc < 0 || (rc = swr_init(swr)) < 0) {
      error = "cannot convert its samples (" + avError(rc) + ")";
      return false;
    }
    return true;
  }

  // Frames may change rate or channels midway (mp3 frames joined from two
  // files, or damaged ones): the resampler must be built for the frame at
  // hand, or it reads channels that are not there.
  bool followFrameLayout(const AVFrame& frame, std::string& error) {
    // Normalised the same way as in openResampler. Otherwise a frame with an unspecified layout
    // would differ from the stored default and rebuild the resampler for every frame.
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) {
      error = "out of memory";
      return false;
    }
    bool same = frame.sample_rate == inRate_ && frame.format == inFormat_ &&
                av_channel_layout_compare(&layout, &inLayout_) == 0;
    av_channel_layout_uninit(&layout);
    if (same) return true;
    if (!acceptable(frame.sample_rate, frame.ch_layout.nb_channels, error)) return false;
    // Must come before openResampler replaces swr_, or the tail of the sound so far would be lost.
    // It also keeps the samples in order.
    if (!convert(nullptr, 0, error)) return false;  // what the old resampler still holds
    return openResampler(frame.ch_layout, static_cast<AVSampleFormat>(frame.format),
                         frame.sample_rate, error);
  }

  bool decodeAll(std::string& error) {
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet || !frame_) {
      error = "out of memory";
      return false;
    }
    // A read error ends the loop just as the end of the file does, so what was decoded before it
    // is kept.
    while (av_read_frame(format_.get(), packet.get()) >= 0) {
      // Packets of other streams, such as cover art, are read and dropped.
      bool ours = packet->stream_index == stream_;
      // A damaged packet costs that packet only: the rest of the sound plays.
      if (ours && avcodec_send_packet(codec_.get(), packet.get()) >= 0 && !drainFrames(error)) {
        return false;
      }
      av_packet_unref(packet.get());
    }
    // A null packet tells the codec that no more input comes, so it releases the frames it was
    // delaying. They have to pass through the resampler before its own flush below.
    avcodec_send_packet(codec_.get(), nullptr);
    if (!drainFrames(error)) return false;
    return convert(nullptr, 0, error);  // what the resampler still holds
  }

  bool drainFrames(std::string& error) {
    // A negative result means the codec wants more input, has ended or hit an error; each just
    // ends the loop. Taking every ready frame here leaves the codec able to accept the next
    // packet.
    while (avcodec_receive_frame(codec_.get(), frame_.get()) >= 0) {
      // followFrameLayout goes first, so convert reads the frame with a matching resampler.
      // extended_data reaches every plane, even when planar audio has more than eight channels.
      bool ok = followFrameLayout(*frame_, error) &&
                convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples,
                        error);
      av_frame_unref(frame_.get());
      if (!ok) return false;
    }
    return true;
  }

  // Appends converted frames to result_.samples. Null input with 0 frames drains what the
  // resampler holds back.
  bool convert(const std::uint8_t** in, int inFrames, std::string& error) {
    // An upper bound that includes samples already buffered, so the vector grows to fit and is
    // then cut to what was made. With 2000 stereo values held, room 1200 and made 1152, it grows
    // to 4400 values and shrinks to 4304.
    int room = swr_get_out_samples(swr_.get(), inFrames);
    if (room <= 0) return true;
    std::size_t have = result_.samples.size();
    auto channels = static_cast<std::size_t>(out_.channels);
    result_.samples.resize(have + static_cast<std::size_t>(room) * channels);
    auto* outPtr = reinterpret_cast<std::uint8_t*>(result_.samples.data() + have);
    int made = swr_convert(swr_.get(), &outPtr, room, in, inFrames);
    if (made < 0) {
      error = "cannot convert its samples (" + avError(made) + ")";
      return false;
    }
    result_.samples.resize(have + static_cast<std::size_t>(made) * channels);
    // Checked after each conversion, so the excess is at most one call's output. A sound over the
    // limit fails as a whole instead of being cut short.
    if (result_.frames() > maxFrames_) {
      error = engine::format("longer than %.0f s", kMaxDecodedSeconds);
      return false;
    }
    return true;
  }

  // Declared before io_, so it outlives the context that points at it.
  MemoryReader reader_;
  PcmFormat out_;
  std::unique_ptr<AVIOContext, IoContextDeleter> io_;
  // Declared after io_ so that it is closed first: it reads through io_.
  std::unique_ptr<AVFormatContext, FormatDeleter> format_;
  std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
  std::unique_ptr<SwrContext, SwrDeleter> swr_;
  std::unique_ptr<AVFrame, FrameDeleter> frame_;
  // What the resampler was built for.
  AVChannelLayout inLayout_{};
  AVSampleFormat inFormat_ = AV_SAMPLE_FMT_NONE;
  int inRate_ = 0;
  int stream_ = -1;
  std::size_t maxFrames_ = 0;
  DecodedSound result_;
};

}  // namespace

std::optional<DecodedSound> decodeSound(std::span<const std::uint8_t> bytes, PcmFormat out,
                                        std::string& error) {
  if (bytes.empty()) {
    error = "the file is empty";
    return std::nullopt;
  }
  if (out.rate <= 0 || out.channels <= 0 || out.channels > 8) {
    error = "unsupported output format";
    return std::nullopt;
  }
  // Our own log line says what failed; FFmpeg's chatter about damaged
  // frames would only repeat it on stderr.
  static std::once_flag quiet;
  // The log level is global to FFmpeg, so this quiets its other uses in the process too.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  Decoder decoder(bytes, out);
  return decoder.run(error);
}
#else
// The web page has no FFmpeg: the browser decodes what plays, and a sound's
// length comes from its header alone.
std::optional<DecodedSound> decodeSound(std::span<const std::uint8_t> bytes, PcmFormat,
                                        std::string& error) {
  error = bytes.empty() ? "the file is empty" : "only the browser decodes sound here";
  return std::nullopt;
}
#endif

namespace {

// The caller checks that four bytes are there. Bytes 00 00 01 2C give 300. Widening before the
// shift keeps a high first byte out of the sign bit.
std::uint32_t bigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

}  // namespace

// Steps over an optional tag, the first frame header and its side information to the encoder's
// summary, and gives up at the first thing that does not fit. For 100 MPEG-1 frames with delay 576
// and padding 1152 the count is 115200 - 576 - 1152 = 113472.
std::optional<std::size_t> framesFromHeader(std::span<const std::uint8_t> bytes, int rate) {
  std::size_t at = 0;
  // An ID3v2 tag first: its size is four 7-bit bytes, a footer adds 10.
  if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
    // A set top bit means these are not 7-bit size bytes, so the tag's end is unknown.
    if ((bytes[6] | bytes[7] | bytes[8] | bytes[9]) & 0x80) return std::nullopt;
    // Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, which puts the first frame at 267 with the
    // tag's own 10-byte header.
    at = 10 + ((static_cast<std::size_t>(bytes[6]) << 21) |
               (static_cast<std::size_t>(bytes[7]) << 14) |
               (static_cast<std::size_t>(bytes[8]) << 7) | bytes[9]);
    if (bytes[5] & 0x10) at += 10;
  }
  if (at + 4 > bytes.size()) return std::nullopt;
  const std::uint8_t* h = bytes.data() + at;
  // Frame sync, layer III.
  if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0 || ((h[1] >> 1) & 3) != 1) return std::nullopt;
  const int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const int rateIndex = (h[2] >> 2) & 3;
  // Both values are reserved, and rate index 3 would read past the three columns of kRates.
  if (version == 1 || rateIndex == 3) return std::nullopt;
  static constexpr int kRates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  if (kRates[version][rateIndex] != rate) return std::nullopt;  // only a count we need not resample
  const bool mono = ((h[3] >> 6) & 3) == 3;
  // The summary starts where the side information ends, and that depends on version and channel
  // mode: for MPEG-1 stereo, 4 + 32 = 36 bytes after the frame's start.
  const std::size_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const std::size_t samplesPerFrame = version == 3 ? 1152 : 576;
  std::size_t x = at + 4 + sideInfo;
  // The encoder's summary frame: "Xing" or "Info", a frame count, then the
  // encoder's own tag with the delay and padding it added.
  if (x + 8 > bytes.size()) return std::nullopt;
  const bool xing = std::memcmp(bytes.data() + x, "Xing", 4) == 0 ||
                    std::memcmp(bytes.data() + x, "Info", 4) == 0;
  if (!xing) return std::nullopt;
  const std::uint32_t flags = bigEndian32(bytes, x + 4);
  // Bit 0 says that a frame count follows; without it there is nothing to compute from.
  if (!(flags & 1)) return std::nullopt;
  std::size_t q = x + 8;
  if (q + 4 > bytes.size()) return std::nullopt;
  const std::uint64_t frames = bigEndian32(bytes, q);
  q += 4;
  // Each optional field takes space only when its bit is set: a byte count, a 100-byte seek table
  // and a quality value. With all of them present q ends at x + 120.
  if (flags & 2) q += 4;
  if (flags & 4) q += 100;
  if (flags & 8) q += 4;
  // Covers the 21 bytes before the delay and padding, plus the three that hold them.
  if (q + 24 > bytes.size()) return std::nullopt;
  const bool encoderTag = std::memcmp(bytes.data() + q, "LAME", 4) == 0 ||
                          std::memcmp(bytes.data() + q, "Lavc", 4) == 0 ||
                          std::memcmp(bytes.data() + q, "Lavf", 4) == 0;
  if (!encoderTag) return std::nullopt;
  const std::uint8_t* d = bytes.data() + q + 21;
  // Three bytes hold two 12-bit numbers, delay first. Hex 24 04 80 gives delay 0x240 = 576 and
  // padding 0x480 = 1152.
  const std::uint64_t delay = (static_cast<std::uint64_t>(d[0]) << 4) | (d[1] >> 4);
  const std::uint64_t padding = (static_cast<std::uint64_t>(d[1] & 0x0f) << 8) | d[2];
  const std::uint64_t total = frames * samplesPerFrame;
  // Keeps the unsigned subtraction below from wrapping, and refuses a sound with no frames left.
  if (frames == 0 || delay + padding >= total) return std::nullopt;
  const std::uint64_t count = total - delay - padding;
  // The same bound as in Decoder, so a length that decoding would refuse is not reported here.
  if (count > static_cast<std::uint64_t>(kMaxDecodedSeconds * rate)) return std::nullopt;
  return static_cast<std::size_t>(count);
}

std::optional<DecodedSound> loadSound(const std::string& file, PcmFormat out, std::string& error) {
  auto bytes = Files::shared().readBytes(file);
  if (!bytes) {
    error = "no such file";
    return std::nullopt;
  }
  // decodeSound reads the bytes in place, and they live until this function returns.
  return decodeSound(*bytes, out, error);
}

void logCannotPlay(const std::string& file, const std::string& why) {
  engine::log("audio: cannot play \"%s\": %s", file.c_str(), why.c_str());
}

}  // namespace engine::detail
