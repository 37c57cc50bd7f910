#pragma once
// Writes interleaved 32-bit float samples to a RIFF/WAVE file. The header is written at Open
// with empty sizes and patched at Close; a failed write is remembered and Close reports it.
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with a one-line reason when the file cannot be created.
    bool Open(const std::string& path, int sample_rate, int channels, std::string& error);
    // `frames` frames of `channels` samples each.
    void Write(const float* samples, std::size_t frames);
    // Finishes the file; false with a one-line reason when any write failed.
    bool Close(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int channels_ = 0;
    std::uint64_t data_bytes_ = 0;
    bool b_failed_ = false;
    int error_number_ = 0;
};

}  // namespace engine
