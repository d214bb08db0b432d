#!/usr/bin/env bash
# Builds, with Debian's emscripten, the libraries the web page links: zlib,
# libpng, FreeType, SDL2, SDL2_image, SDL2_ttf and tinyxml2, plus the
# nlohmann-json headers. emscripten's own ports would download them at build
# time, which these machines cannot do, so each one comes from its Debian
# source package (a deb-src entry for the archive in use is added once).
#
# Everything lands under build/web-deps/: src/ (the unpacked sources),
# work/ (build trees) and prefix/ (headers, static libraries, pkg-config
# files). Each library leaves a stamp; a second run finds them all and does
# nothing. Sound needs none of it: the page decodes through the browser, so
# SDL2_mixer and FFmpeg are not built; nor is libcurl.
#
# JOBS=N sets the parallel jobs (default 3).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/web-deps"
src="$deps/src"
work="$deps/work"
prefix="$deps/prefix"
stamps="$deps/stamps"
jobs="${JOBS:-3}"

libraries=(zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-ttf tinyxml2 nlohmann-json3)

# The pkg-config files the game's build asks for (cmake/Dependencies.cmake),
# each with the library that installs it: a prefix that lacks one (made
# before the game read pictures through libpng itself, or cut short) has
# that library built again.
pc_of=(sdl2:libsdl2 SDL2_image:libsdl2-image libpng16:libpng1.6 SDL2_ttf:libsdl2-ttf zlib:zlib)
for entry in "${pc_of[@]}"; do
  if [ ! -f "$prefix/lib/pkgconfig/${entry%%:*}.pc" ] && [ -f "$stamps/${entry#*:}" ]; then
    echo "web-deps: ${entry%%:*}.pc is missing; building ${entry#*:} again"
    rm -f "$stamps/${entry#*:}"
  fi
done

all_done=1
for lib in "${libraries[@]}"; do
  [ -f "$stamps/$lib" ] || all_done=0
done
if [ "$all_done" = 1 ]; then
  echo "web-deps: every library is built already ($prefix)"
  exit 0
fi

for tool in emcc emcmake emconfigure emmake cmake ninja dpkg-source; do
  if ! command -v "$tool" >/dev/null; then
    echo "web-deps: $tool is missing; run: bash scripts/install-deps.sh --web" >&2
    exit 1
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The source entry: the same archives and suites as the binary ones, written
# as a file of its own so the machine's own lists stay as they are.
ensure_deb_src() {
  if apt-get source --print-uris -qq zlib >/dev/null 2>&1; then return; fi
  local list=/etc/apt/sources.list.d/zeffolo-web-src.sources
  echo "web-deps: apt has no source archives; adding deb-src entries for the archives in use" \
       "($list, beside the machine's own lists, which stay as they are) and running apt-get update"
  echo "web-deps: (to undo: rm $list /etc/apt/sources.list.d/zeffolo-web-src.list; apt-get update)"
  local tmp
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$list" ] && continue
    # Only stanzas that are Debian's binary archives, turned into source ones.
    awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb/ && /debian/ {
           gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep debian |
      sed -E 's/^deb[[:space:]]/deb-src /' >"$tmp.list" || true
    if [ -s "$tmp.list" ]; then
      $SUDO cp "$tmp.list" /etc/apt/sources.list.d/zeffolo-web-src.list
    fi
    rm -f "$tmp.list"
  fi
  if [ -s "$tmp" ]; then $SUDO cp "$tmp" "$list"; fi
  rm -f "$tmp"
  $SUDO apt-get update -qq
}

# Unpacks the Debian source of $1 into src/ once; prints its folder.
fetch() {
  local pkg="$1"
  mkdir -p "$src"
  local dir
  dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2*" -print -quit)"
  if [ -z "$dir" ]; then
    # The newest source first; when its archive does not serve sources
    # (some security mirrors), the release's own.
    (cd "$src" && { apt-get source -qq "$pkg" >&2 2>/dev/null ||
                    apt-get source -qq "$pkg/$codename" >&2; })
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2*" -print -quit)"
  fi
  [ -n "$dir" ] || { echo "web-deps: no source folder for $pkg" >&2; exit 1; }
  echo "$dir"
}

# A pkg-config file for a library whose CMake install writes none, so the
# game's build finds every library the same way: name, version, requires, lib.
write_pc() {
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: %s\nDescription: %s for the web page\nVersion: %s\nRequires: %s\nLibs: -L${libdir} -l%s\nCflags: -I${includedir}/SDL2\n' \
    "$prefix" "$1" "$1" "$2" "$3" "$1" >"$prefix/lib/pkgconfig/$1.pc"
}

# emcmake cmake configure + build + install, looking only in our prefix.
cmake_build() {
  local name="$1" source="$2"
  shift 2
  rm -rf "$work/$name"
  emcmake cmake -S "$source" -B "$work/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/$name" -j"$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
    { tail -40 "$work/$name.log" >&2; exit 1; }
}

step() {
  local lib="$1"
  [ -f "$stamps/$lib" ] && return 1
  echo "web-deps: $lib"
  return 0
}

done_with() { mkdir -p "$stamps"; touch "$stamps/$1"; }

start=$(date +%s)
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
ensure_deb_src
mkdir -p "$work" "$prefix/lib/pkgconfig" "$prefix/include"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"

if step zlib; then
  dir="$(fetch zlib zlib-)"
  # Debian's source leaves out the Windows files its CMake list names, so the
  # library's C files are compiled as they are.
  rm -rf "$work/zlib" && mkdir -p "$work/zlib"
  [ -f "$dir/zconf.h" ] || cp "$dir/zconf.h.in" "$dir/zconf.h"
  objects=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
           inflate inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$dir/$c.c" -o "$work/zlib/$c.o" &
    objects+=("$work/zlib/$c.o")
  done
  wait
  emar rcs "$prefix/lib/libz.a" "${objects[@]}"
  cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
  version="$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$dir/zlib.h")"
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: zlib\nDescription: zlib compression library\nVersion: %s\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
    "$prefix" "$version" >"$prefix/lib/pkgconfig/zlib.pc"
  done_with zlib
fi

if step libpng1.6; then
  dir="$(fetch libpng1.6 libpng1.6-)"
  cmake_build libpng "$dir" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_EXECUTABLES=ON
  done_with libpng1.6
fi

if step freetype; then
  dir="$(fetch freetype freetype-)"
  cmake_build freetype "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  done_with freetype
fi

if step libsdl2; then
  dir="$(fetch libsdl2 libsdl2-)"
  cmake_build sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_ASSEMBLY=OFF -DSDL_CPUINFO=OFF
  done_with libsdl2
fi

if step libsdl2-image; then
  dir="$(fetch libsdl2-image libsdl2-image-)"
  cmake_build sdl2-image "$dir" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include"
  write_pc SDL2_image "$(basename "$dir" | sed 's/^libsdl2-image-//; s/+.*//')" "sdl2 libpng16"
  done_with libsdl2-image
fi

if step libsdl2-ttf; then
  dir="$(fetch libsdl2-ttf libsdl2-ttf-)"
  cmake_build sdl2-ttf "$dir" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
  write_pc SDL2_ttf "$(basename "$dir" | sed 's/^libsdl2-ttf-//; s/+.*//')" "sdl2 freetype2"
  done_with libsdl2-ttf
fi

if step tinyxml2; then
  dir="$(fetch tinyxml2 tinyxml2-)"
  cmake_build tinyxml2 "$dir" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF
  done_with tinyxml2
fi

if step nlohmann-json3; then
  dir="$(fetch nlohmann-json3 nlohmann-json3-)"
  # Headers only.
  cmake_build nlohmann-json "$dir" -DJSON_BuildTests=OFF -DJSON_Install=ON
  done_with nlohmann-json3
fi

for entry in "${pc_of[@]}"; do
  [ -f "$prefix/lib/pkgconfig/${entry%%:*}.pc" ] ||
    { echo "web-deps: ${entry#*:} installed no ${entry%%:*}.pc ($prefix/lib/pkgconfig)" >&2; exit 1; }
done
echo "web-deps: built in $(($(date +%s) - start)) s with $jobs jobs ($prefix)"
