// The stb implementations this tool needs, in one translation unit. PNG pages are deflated with zlib,
// which packs flat vector art much tighter than stb's own compressor.
#include <zlib.h>

#include <cstdlib>

namespace {
unsigned char* ZlibCompress(unsigned char* data, int dataLen, int* outLen, int quality) {
    uLongf size = compressBound(static_cast<uLong>(dataLen));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out == nullptr) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(dataLen), quality > 9 ? 9 : quality) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLen = static_cast<int>(size);
    return out;
}
}  // namespace

#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
