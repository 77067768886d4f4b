/*
 * Decodes PNG pictures into RGBA8 pixels, edits them in memory and encodes them as PNG again. A
 * load asks the provider first, then reads the file, tests its signature and header size, and
 * passes the bytes to loadFromMemory(), which tries readDirect() before libpng's general reader.
 * Bytes that fail to decode leave the earlier picture in place, because the members are set only
 * after success. The pixel methods rely on _pixels holding width x height x 4 bytes, and on
 * _premultiplied telling whether alpha is already multiplied in.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {
namespace {

// Built at first use, so a provider can be set early in start-up, and never deleted, so it stays
// valid while static objects are destroyed.
Image::Provider& provider() {
    static auto* p = new Image::Provider();
    return *p;
}

struct MemoryInput {
    const uint8_t* next;
    size_t left;
};

// libpng asks for exactly n more bytes. The length test must precede the copy; png_error() does
// not return but jumps through onError() to the setjmp in readDirect().
void readInput(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (n > in->left) png_error(png, "truncated");
    std::memcpy(out, in->next, n);
    in->next += n;
    in->left -= n;
}

[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// Reads 8-bit RGB or RGBA, not interlaced and without colour-space chunks (the form of every
// picture the game ships), into out (w x h RGBA8, the size the header gave), premultiplying each
// row as it is decoded when asked. False, having changed nothing that matters, for any other form
// or any failure: the general reader then does the work. The zlib stream's own checksum is not
// computed: the chunk checksums, which libpng checks, already cover its bytes.
bool readDirect(const uint8_t* bytes, size_t size, bool premultiply, uint8_t* out, bool hasAlpha,
                bool& premultiplied) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    MemoryInput input{bytes, size};
    // volatile keeps the value defined after a longjmp. It turns true only after png_read_end(),
    // so an error in a row or in the closing chunks counts as failure.
    volatile bool done = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &input, readInput);
#ifdef PNG_IGNORE_ADLER32
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
        png_read_info(png, info);
        const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
        // Only samples that can be taken as stored qualify; a gAMA chunk without sRGB, for one,
        // goes to the general reader. The last term makes the colour type agree with the alpha
        // flag the caller found.
        const bool plain = depth == 8 && (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGBA) &&
                           png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
                           !png_get_valid(png, info, PNG_INFO_tRNS | PNG_INFO_iCCP | PNG_INFO_cHRM) &&
                           (!png_get_valid(png, info, PNG_INFO_gAMA) || png_get_valid(png, info, PNG_INFO_sRGB)) &&
                           (type == PNG_COLOR_TYPE_RGBA) == hasAlpha;
        if (plain) {
            // RGB rows get a fourth byte of 255, so each row takes w x 4 bytes like RGBA. This
            // must be set before png_read_update_info(), and rows read after it.
            if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_read_update_info(png, info);
            const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
            const size_t stride = static_cast<size_t>(w) * 4;
            for (png_uint_32 y = 0; y < h; ++y) {
                uint8_t* row = out + y * stride;
                png_read_row(png, row, nullptr);
                if (premultiply && hasAlpha) Image::premultiply(row, w);
            }
            png_read_end(png, nullptr);
            done = true;
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (done) premultiplied = premultiply;
    return done;
}

}  // namespace

void Image::setProvider(Provider p) { provider() = std::move(p); }

Image* Image::create() {
    auto* img = new Image();
    img->autorelease();
    return img;
}

// A value outside the enumeration gives "?". The TooLarge text spells out kMaxSide, so the two
// must change together.
const char* Image::describe(LoadResult r) {
    switch (r) {
        case LoadResult::Ok: return "ok";
        case LoadResult::Missing: return "missing";
        case LoadResult::Empty: return "empty file";
        case LoadResult::Corrupt: return "corrupt";
        case LoadResult::Unsupported: return "unsupported format";
        case LoadResult::TooLarge: return "larger than 4096 x 4096 pixels";
    }
    return "?";
}

Image::LoadResult Image::loadQuiet(const std::string& path, std::string* resolvedPath) {
    if (resolvedPath) resolvedPath->clear();
    if (path.empty()) return LoadResult::Missing;
    // A provider that returns false passes the name on to the files. After true no file is tried:
    // an image left empty counts as Corrupt, and the pixels stay as the provider set them.
    if (provider() && provider()(path, *this)) {
        if (resolvedPath) *resolvedPath = path;
        return isEmpty() ? LoadResult::Corrupt : LoadResult::Ok;
    }
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    if (full.empty()) return LoadResult::Missing;
    // Set before the read, so the caller also learns the path when the result is Empty, Corrupt,
    // Unsupported or TooLarge.
    if (resolvedPath) *resolvedPath = full;
    std::vector<uint8_t> bytes = fu->getDataFromFile(full);
    if (bytes.empty()) return LoadResult::Empty;
    static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSig, 8) != 0) {
        // JPEG and others are not decoded; a short or unknown header is a broken picture.
        bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
        return jpeg ? LoadResult::Unsupported : LoadResult::Corrupt;
    }
    // The size sits in the header chunk right after the signature (big-endian width, height).
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        // After 8 signature bytes and a 4-byte chunk length, the type is at 12, the width at 16
        // and the height at 20, hence the 24 bytes. 00 00 02 D0 gives 2 x 256 + 208 = 720.
        auto be32 = [&](size_t at) {
            return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
                   uint32_t{bytes[at + 3]};
        };
        if (be32(16) > kMaxSide || be32(20) > kMaxSide) return LoadResult::TooLarge;
    }
    return loadFromMemory(bytes.data(), bytes.size()) ? LoadResult::Ok : LoadResult::Corrupt;
}

bool Image::load(const std::string& path) {
    LoadResult r = loadQuiet(path);
    if (r == LoadResult::Ok) return true;
    log("image load failed: %s (%s)", path.c_str(), describe(r));
    return false;
}

bool Image::loadFromMemory(const uint8_t* bytes, size_t size, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes, size)) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    // Taken before the format is overwritten; libpng also sets this flag for tRNS transparency.
    // PNG_IMAGE_SIZE below depends on the new format, four bytes a pixel.
    bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    // Callers may come here without the kMaxSide test of loadQuiet(). At this limit the pixels
    // take 16384 x 16384 x 4 bytes, 1 GiB.
    if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
        if (error) *error = "bad size";
        png_image_free(&img);
        return false;
    }
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    // The common form row by row, premultiplied as each row arrives; any other through libpng's
    // general reader (also when the direct read fails, so that its message is the one given).
    bool premultiplied = false;
    if (readDirect(bytes, size, _premultiplyOnLoad, px.data(), alpha, premultiplied)) {
        png_image_free(&img);
    } else {
        if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
            if (error) *error = img.message;
            png_image_free(&img);
            return false;
        }
        if (_premultiplyOnLoad && alpha) premultiply(px.data(), px.size() / 4);
        premultiplied = _premultiplyOnLoad;
    }
    _width = static_cast<int>(img.width);
    _height = static_cast<int>(img.height);
    _hasAlpha = alpha;
    _pixels = std::move(px);
    // An opaque picture is its own premultiplied form.
    _premultiplied = premultiplied;
    return true;
}

// Copies width x height x 4 bytes, so rgba must hold at least that many. Refused input leaves the
// present picture untouched.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool hasAlpha) {
    if (!rgba || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> px(rgba, rgba + static_cast<size_t>(width) * height * 4);
    setPixels(width, height, std::move(px), hasAlpha);
    return true;
}

// Keeps the size rule whatever comes in: a negative side becomes 0, missing bytes are filled with
// 0 and surplus ones cut off. The pixels count as straight alpha, so the copy assignment sets
// _premultiplied again afterwards.
void Image::setPixels(int width, int height, std::vector<uint8_t> rgba, bool hasAlpha) {
    _width = width > 0 ? width : 0;
    _height = height > 0 ? height : 0;
    rgba.resize(static_cast<size_t>(_width) * _height * 4);
    _pixels = std::move(rgba);
    _hasAlpha = hasAlpha;
    _premultiplied = false;
}

void Image::premultiply(uint8_t* p, size_t count) {
    for (uint8_t* end = p + count * 4; p != end; p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;  // most pixels of a picture: opaque or clear
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        // round(c * a / 255) without a division: t = c * a + 128, (t + t / 256) / 256.
        for (int c = 0; c < 3; ++c) {
            // For c = 200 and a = 128, t = 25728 and t >> 8 = 100, so the result is 25828 >> 8 =
            // 100, where the exact value is 100.39.
            const unsigned t = p[c] * a + 128;
            p[c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

// The flag prevents a second pass, which would darken the colours: 200 at alpha 128 becomes 100,
// and would then become 50.
void Image::premultiplyAlpha() {
    if (_premultiplied) return;
    premultiply(_pixels.data(), static_cast<size_t>(_width) * _height);
    _premultiplied = true;
}

Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Image::encodePng(std::vector<uint8_t>& out, bool withAlpha) const {
    out.clear();
    if (isEmpty()) return false;
    std::vector<uint8_t> rgb;
    const uint8_t* src = _pixels.data();
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(_width);
    img.height = static_cast<png_uint_32>(_height);
    img.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (!withAlpha) {
        size_t n = static_cast<size_t>(_width) * _height;
        rgb.resize(n * 3);
        for (size_t i = 0; i < n; ++i) std::memcpy(&rgb[i * 3], &_pixels[i * 4], 3);
        src = rgb.data();
    }
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes the bytes. A
    // row stride of 0 means rows without gaps.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, src, 0, nullptr)) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, src, 0, nullptr)) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

// The whole PNG is encoded in memory before the file is touched, so a failed encoding leaves an
// existing file at path as it was.
bool Image::savePng(const std::string& path, bool withAlpha) const {
    std::vector<uint8_t> bytes;
    if (!encodePng(bytes, withAlpha)) {
        log("image save failed: %s (nothing to encode)", path.c_str());
        return false;
    }
    if (!FileUtils::getInstance()->writeDataToFile(bytes, path)) {
        log("image save failed: %s (cannot write)", path.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
