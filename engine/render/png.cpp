/*
 * Reads and writes PNG images through libpng, and offers file loading and screenshots on top.
 * Decoding pulls bytes from memory and always yields 8-bit RGBA; saving checks the pixel count,
 * writes the file and deletes it again on failure. libpng reports errors by a long jump, so
 * ReadRgba and WriteRgba each set the jump target before their first libpng call, and what they
 * fill lives in a heap object owned by the caller. That caller then destroys the libpng structs on
 * success and failure alike.
 */
#include "engine/render/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// libpng reports a failure by jumping back to the setjmp of the call that started the work; the
// message is kept for the log line.
struct PngFailure {
    std::string message;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    // The message must be stored before the jump, which does not return here. The pointer is the
    // one given when the struct was created.
    if (auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png)))
        failure->message = message ? message : "";
    png_longjmp(png, 1);
}

// Installed in place of libpng's default handler, which prints to stderr; a warning does not stop
// the work.
void OnWarning(png_structp, png_const_charp) {}

struct MemoryInput {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0, at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // `at` never passes `size`, so the subtraction cannot wrap. With 10 bytes left and 20 asked
    // for, png_error jumps out and nothing is copied.
    if (input->size - input->at < count) png_error(png, "the data is cut short");
    std::memcpy(out, input->bytes + input->at, count);
    input->at += count;
}

// What a decode writes; outside the frame setjmp returns into, so nothing is lost on a jump.
struct Decoding {
    MemoryInput input;
    PngFailure failure;
    std::vector<std::uint8_t> rgba;
    // Points into `rgba`, which must not be resized once these are set.
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
};

bool ReadRgba(png_structp png, png_infop info, Decoding& d) {
    // A libpng error in any call below lands here a second time with a nonzero value. The target
    // is valid only while this function is running.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &d.input, &ReadFromMemory);
    png_read_info(png, info);
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &d.width, &d.height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    // Refused before any pixel memory is taken; the largest accepted picture, 16384 x 16384,
    // already needs 1 GiB.
    if (d.width < 1 || d.height < 1 || d.width > static_cast<png_uint_32>(Texture::MAX_SIZE) ||
        d.height > static_cast<png_uint_32>(Texture::MAX_SIZE)) {
        d.failure.message = "size " + std::to_string(d.width) + "x" + std::to_string(d.height) + " refused";
        return false;
    }
    // Every kind of PNG becomes 8-bit RGBA: palettes and small grey levels are expanded, a
    // transparent colour becomes alpha, 16-bit channels keep their high byte, grey turns to RGB and
    // pictures without alpha are opaque.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions requested above to the row size, so it must come after them and
    // before the size is checked.
    png_read_update_info(png, info);
    const std::size_t row = static_cast<std::size_t>(d.width) * 4;
    // The buffer below is laid out for exactly this many bytes; a longer row would make libpng
    // write past its end.
    if (png_get_rowbytes(png, info) != row) {
        d.failure.message = "unexpected row size";
        return false;
    }
    d.rgba.resize(row * d.height);
    d.rows.resize(d.height);
    for (png_uint_32 y = 0; y < d.height; ++y) d.rows[y] = d.rgba.data() + row * y;
    png_read_image(png, d.rows.data());
    // Reads on to the end chunk, so data cut off after the last pixel still fails the decode.
    png_read_end(png, nullptr);
    return true;
}

struct Encoding {
    PngFailure failure;
    std::vector<png_const_bytep> rows;
};

bool WriteRgba(png_structp png, png_infop info, std::FILE* file, const std::vector<std::uint8_t>& rgba,
               int width, int height, Encoding& e) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    e.rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        e.rows[static_cast<std::size_t>(y)] = rgba.data() + row * static_cast<std::size_t>(y);
    // The cast only satisfies libpng's signature; the caller's pixels are read, not changed.
    png_write_image(png, const_cast<png_bytepp>(e.rows.data()));
    png_write_end(png, nullptr);
    return true;
}
}  // namespace

bool IsPng(const std::uint8_t* bytes, std::size_t size) {
    return bytes && size >= sizeof PNG_SIGNATURE &&
           std::memcmp(bytes, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0;
}

bool DecodePng(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& rgba, int& width,
               int& height, std::string& error) {
    // Must outlive the libpng struct, which holds pointers to its failure record and its input.
    auto d = std::make_unique<Decoding>();
    d->input = {bytes, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d->failure, &OnError, &OnWarning);
    if (!png) {
        error = "libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    const bool ok = info && ReadRgba(png, info, *d);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        error = d->failure.message.empty() ? "not a readable PNG" : d->failure.message;
        return false;
    }
    // The outputs are written only on success; a failed decode leaves them as they were and sets
    // `error` alone.
    rgba = std::move(d->rgba);
    width = static_cast<int>(d->width);
    height = static_cast<int>(d->height);
    return true;
}

bool SavePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width,
             int height) {
    // The row pointers are computed from width and height alone, so a shorter buffer would be read
    // past its end. A 2 x 2 picture needs exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("SavePng ", path.string(), ": ", rgba.size(), " bytes for ", width, "x", height);
        return false;
    }
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) {
        Log::Error("SavePng ", path.string(), ": cannot create the file (", std::strerror(errno), ")");
        return false;
    }
    auto e = std::make_unique<Encoding>();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e->failure, &OnError, &OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && WriteRgba(png, info, file, rgba, width, height, *e);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // It also flushes buffered data, so a full disk may show up only here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        Log::Error("SavePng ", path.string(), ": ",
                   e->failure.message.empty() ? "cannot write" : e->failure.message);
        std::error_code ignored;
        // Leaves no half-written picture behind; the error_code form does not throw if removal
        // fails.
        std::filesystem::remove(path, ignored);
    }
    return ok;
}

std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("LoadImageFile: cannot open ", path.string());
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return Texture::Decode(bytes, path.filename().string());
}

bool SaveScreenshot(Renderer& renderer, const std::filesystem::path& path) {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // Also taken for backends that keep the base class's ReadPixels, which returns false.
    if (!renderer.ReadPixels(rgba, width, height)) {
        Log::Error("Screenshot ", path.string(), ": the renderer has no frame to read back");
        return false;
    }
    // SavePng has already logged the reason.
    if (!SavePng(path, rgba, width, height)) return false;
    Log::Info("Screenshot written: ", path.string(), " (", width, "x", height, ")");
    return true;
}

}  // namespace engine
