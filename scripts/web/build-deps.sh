#!/usr/bin/env bash
# Builds the libraries of the web build with emscripten from Debian's source packages, once, into
# a folder outside the tree keyed by the versions of the sources, the compiler and this recipe.
# Prints that folder (a prefix with include/ and lib/) on its last line.
# emscripten's own ports download at build time, which these machines cannot do.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${SKYHOP_WEB_CACHE:-$HOME/.cache/skyhop-web}"
jobs="${SKYHOP_WEB_JOBS:-4}"
export NODE_PATH=/usr/share/nodejs  # emcc's optimizer needs Debian's acorn

# Bump when the recipe below changes the libraries it builds.
RECIPE=1
SOURCES=(zlib libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype sqlite3 libzip openssl)

mkdir -p "$cache/src"
cd "$cache/src"
for pkg in "${SOURCES[@]}"; do
  ls "$pkg"_*.dsc >/dev/null 2>&1 || apt-get source --download-only "$pkg" >&2
done

# The key: every .dsc we build from, the compiler and this recipe.
key=$( (echo "recipe $RECIPE"; emcc --version | head -1
        for pkg in "${SOURCES[@]}"; do ls "$pkg"_*.dsc; done) | sha256sum | cut -c1-12)
prefix="$cache/deps-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
echo "web deps: building into $prefix (a few minutes, once)" >&2
mkdir -p "$prefix/include" "$prefix/lib" "$cache/work-$key"
work="$cache/work-$key"
# Each library is marked when built, so a stopped build goes on where it stopped.
built() { [ -f "$prefix/.built-$1" ]; }
mark() { touch "$prefix/.built-$1"; }

unpack() {  # unpack PKG: the upstream tarball of PKG's newest .dsc, into $work/PKG; prints the folder
  local pkg=$1 orig
  orig=$(ls "$cache/src/$pkg"_*.orig.tar.* | grep -v -- '-[a-z0-9]*\.tar\.' | grep -v '\.asc$' | head -1)
  rm -rf "$work/$pkg"
  mkdir -p "$work/$pkg"
  tar -xf "$orig" -C "$work/$pkg" --strip-components=1
  echo "$work/$pkg"
}

emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"
cmake_lib() {  # cmake_lib SRC ARGS...: configure, build and install a CMake library statically
  local src=$1; shift
  emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$emulator" "$@" >&2
  cmake --build "$src/build-web" -j"$jobs" >&2
  cmake --install "$src/build-web" >&2
}

# zlib: emscripten's frozen cache does not have it.
built zlib || { src=$(unpack zlib)
  (cd "$src" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" install) >&2
  mark zlib; }

built libsdl2 || { src=$(unpack libsdl2)
cmake_lib "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
  mark libsdl2; }

built libsdl2-image || { src=$(unpack libsdl2-image)
cmake_lib "$src" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
  mark libsdl2-image; }

built libsdl2-mixer || { src=$(unpack libsdl2-mixer)
cmake_lib "$src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
  mark libsdl2-mixer; }

built freetype || { src=$(unpack freetype)
cmake_lib "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  mark freetype; }

built libsdl2-ttf || { src=$(unpack libsdl2-ttf)
cmake_lib "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
  mark libsdl2-ttf; }

# SQLite: Debian ships the source tree; the amalgamation is made with the host compiler.
built sqlite3 || { src=$(unpack sqlite3)
mkdir -p "$src/host"
(cd "$src/host" && ../configure >/dev/null && make sqlite3.c >/dev/null) >&2
emcc -O2 -c "$src/host/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
  -DSQLITE_ENABLE_JSON1 >&2
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$src/host/sqlite3.h" "$src/host/sqlite3ext.h" "$prefix/include/"
  mark sqlite3; }

built libzip || { src=$(unpack libzip)
cmake_lib "$src" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF \
  -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  mark libzip; }

# OpenSSL: libcrypto only, no assembler, threads or sockets.
built openssl || { src=$(unpack openssl)
(cd "$src" && emconfigure ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-async \
   no-sock no-ui-console no-tests no-module --prefix="$prefix" --libdir=lib \
 && sed -i 's/^CROSS_COMPILE=.*/CROSS_COMPILE=/' Makefile \
 && emmake make -j"$jobs" build_generated libcrypto.a \
 && cp libcrypto.a "$prefix/lib/" && cp -r include/openssl "$prefix/include/") >&2
  mark openssl; }

# Header-only libraries come from the Debian packages the desktop build uses.
for h in nlohmann spdlog fmt CLI; do cp -r "/usr/include/$h" "$prefix/include/"; done

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
