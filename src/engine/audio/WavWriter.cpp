/*
 * Streams float samples into a WAV file whose length is unknown until the end. Open finishes any
 * earlier file and writes a header with zero sizes, Write appends samples and counts their bytes,
 * and Close seeks back to fill in the two sizes. The first failure sets a flag that turns later
 * writes into no-ops, and its errno is kept for the message Close builds.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

constexpr long kRiffSizeAt = 4;
// 12 bytes up to "WAVE", 8 + 18 for the format chunk and 4 for the "data" tag give 42. A change to
// the header layout in Open has to change this offset too.
constexpr long kDataSizeAt = 42;   // after "RIFF" size "WAVE", an 18-byte "fmt " chunk, "data"
constexpr std::uint16_t kFormatFloat = 3;

// Low byte first whatever the machine's own order; `p` is a reference, so it moves past what was
// written.
void Put16(unsigned char*& p, std::uint16_t v) {
    *p++ = static_cast<unsigned char>(v);
    *p++ = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char*& p, std::uint32_t v) {
    Put16(p, static_cast<std::uint16_t>(v));
    Put16(p, static_cast<std::uint16_t>(v >> 16));
}
void PutTag(unsigned char*& p, const char* tag) {
    std::memcpy(p, tag, 4);
    p += 4;
}

}  // namespace

// Still completes a file left open, but the reason for a failure is lost here; call Close first to
// learn it.
WavWriter::~WavWriter() {
    std::string ignored;
    Close(ignored);
}

bool WavWriter::Open(const std::string& path, int sample_rate, int channels, std::string& error) {
    std::string ignored;
    Close(ignored);
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write audio file " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    channels_ = channels;
    data_bytes_ = 0;
    b_failed_ = false;
    error_number_ = 0;
    unsigned char header[kDataSizeAt + 4];
    unsigned char* p = header;
    // Bytes per frame: stereo gives 2 * 4 = 8, so at 44100 Hz the byte rate below is 352800.
    const auto block = static_cast<std::uint16_t>(channels * 4);
    PutTag(p, "RIFF");
    Put32(p, 0);   // patched at Close
    PutTag(p, "WAVE");
    PutTag(p, "fmt ");
    Put32(p, 18);
    Put16(p, kFormatFloat);
    Put16(p, static_cast<std::uint16_t>(channels));
    Put32(p, static_cast<std::uint32_t>(sample_rate));
    Put32(p, static_cast<std::uint32_t>(sample_rate) * block);
    Put16(p, block);
    Put16(p, 32);
    Put16(p, 0);   // no extension
    PutTag(p, "data");
    Put32(p, 0);   // patched at Close
    // A header that cannot be written does not fail Open: the flag silences Write and Close
    // reports it.
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
        b_failed_ = true;
        error_number_ = errno;
    }
    return true;
}

void WavWriter::Write(const float* samples, std::size_t frames) {
    if (!file_ || b_failed_ || frames == 0) return;
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    // Little-endian float samples, as every machine we build for stores them.
    if (std::fwrite(samples, sizeof(float), count, file_) != count) {
        b_failed_ = true;
        error_number_ = errno;
        return;
    }
    data_bytes_ += count * sizeof(float);
}

bool WavWriter::Close(std::string& error) {
    if (!file_) return true;
    // Sizes beyond 4 GiB cannot be told in the header; the data is still all there.
    const auto data = static_cast<std::uint32_t>(std::min<std::uint64_t>(data_bytes_, 0xFFFFFFFFull - kDataSizeAt));
    unsigned char size[4];
    auto patch = [&](long at, std::uint32_t v) {
        unsigned char* p = size;
        Put32(p, v);
        if (std::fseek(file_, at, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) {
            if (!b_failed_) error_number_ = errno;
            b_failed_ = true;
        }
    };
    // The RIFF size counts what follows its own field: 1000 data bytes give 1000 + 42 - 4 = 1038.
    // The cap on `data` keeps this sum within 32 bits.
    if (!b_failed_) patch(kRiffSizeAt, data + kDataSizeAt - kRiffSizeAt);
    if (!b_failed_) patch(kDataSizeAt, data);
    // Closing flushes buffered samples, so a full disk may show only here. It runs after a failure
    // too, to release the handle.
    if (std::fclose(file_) != 0 && !b_failed_) {
        b_failed_ = true;
        error_number_ = errno;
    }
    file_ = nullptr;
    if (!b_failed_) return true;
    error = "cannot write audio file " + path_ + ": " + (error_number_ ? std::strerror(error_number_) : "write error");
    return false;
}

}  // namespace engine
