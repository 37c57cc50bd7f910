/*
 * Turns UTF-8 text into textured quads, using an atlas of signed distance fields that is filled on
 * demand. The constructor loads the font files in order of preference. Layout then walks the text
 * and fetches each code point through GetGlyph, which on the first request has Rasterise bake the
 * glyph and Place find room for it in the atlas. Glyphs stay cached for the font's lifetime, so
 * Layout can change the atlas pixels, height and version that the accessors report.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/platform/AssetDir.h"
#include "engine/render/StbFont.h"
#ifdef SPEAR_WEB
#include "engine/render/PackagedFonts.h"
#endif
#include "engine/render/Utf8.h"

namespace engine {
namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kGlyphGap = 1;   // empty texels between glyphs

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
#ifdef SPEAR_WEB
    const PackagedFile* file = FindPackagedFont(path);
    if (!file) return false;
    out.assign(file->data, file->data + file->size);
    return true;
#else
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // Rejects an empty file as well as the -1 that ftell returns on failure, before the size is
    // cast to unsigned.
    bool ok = size > 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
#endif
}

// The info keeps a pointer into data, so data must neither be resized nor freed while the face is
// in use.
struct Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 0.0f;   // font units -> bake pixels
};

struct Glyph {
    bool b_present = false;   // some face has it
    float advance = 0.0f;     // bake pixels
    int box_x = 0, box_y = 0; // bitmap's top left relative to the pen on the baseline
    int w = 0, h = 0;         // bitmap size (0: nothing to draw, e.g. a space)
    int atlas_x = 0, atlas_y = 0;
};

class StbFont final : public Font {
public:
    explicit StbFont(const std::vector<std::string>& files) {
        for (const auto& path : files) {
            auto face = std::make_unique<Face>();
            // A file that can't be read or parsed is skipped and the next one moves up in
            // preference.
            if (!ReadFile(path, face->data)) continue;
            const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
            if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) continue;
            face->scale = stbtt_ScaleForPixelHeight(&face->info, kFontBakePixels);
            faces_.push_back(std::move(face));
        }
        if (!faces_.empty()) {
            int ascent = 0, descent = 0, gap = 0;
            // The first face alone sets the baseline, so glyphs taken from later faces sit on the
            // same line.
            stbtt_GetFontVMetrics(&faces_[0]->info, &ascent, &descent, &gap);
            baseline_ = ascent * faces_[0]->scale;
        }
        atlas_height_ = kAtlasStartHeight;
        atlas_.assign(static_cast<std::size_t>(kAtlasWidth) * atlas_height_, 0);
    }

    void Layout(std::string_view utf8, float pixel_size, TextLayout& out) override {
        out.quads.clear();
        out.size = Vec2(0.0f);
        // Written as a negated comparison so that a NaN size is rejected too.
        if (faces_.empty() || !(pixel_size > 0.0f) || utf8.empty()) return;
        const float k = pixel_size / kFontBakePixels;
        float pen_x = 0.0f, widest = 0.0f;
        int line = 0;
        std::size_t pos = 0;
        while (pos < utf8.size()) {
            // Nothing else in the loop moves pos, so it ends only because decoding advances it.
            const std::uint32_t cp = DecodeUtf8(utf8, pos);
            // A trailing break still counts as a line: "ab\n" at 20 pixels reports a height of 40.
            if (cp == '\n') {
                widest = std::max(widest, pen_x);
                pen_x = 0.0f;
                ++line;
                continue;
            }
            if (cp < 0x20 || cp == 0x7F) continue;
            const Glyph& g = GetGlyph(cp);
            if (!g.b_present) continue;
            if (g.w > 0) {
                const float baseline = line * pixel_size + baseline_ * k;
                GlyphQuad q;
                q.min = Vec2(pen_x + g.box_x * k, baseline + g.box_y * k);
                q.max = q.min + Vec2(g.w * k, g.h * k);
                q.uv_min = Vec2(static_cast<float>(g.atlas_x) / kAtlasWidth,
                                static_cast<float>(g.atlas_y) / atlas_height_);
                q.uv_max = Vec2(static_cast<float>(g.atlas_x + g.w) / kAtlasWidth,
                                static_cast<float>(g.atlas_y + g.h) / atlas_height_);
                out.quads.push_back(q);
            }
            pen_x += g.advance * k;
        }
        widest = std::max(widest, pen_x);
        out.size = Vec2(widest, (line + 1) * pixel_size);
    }

    const std::vector<std::uint8_t>& AtlasPixels() const override { return atlas_; }
    int AtlasWidth() const override { return kAtlasWidth; }
    int AtlasHeight() const override { return atlas_height_; }
    std::uint32_t AtlasVersion() const override { return version_; }

private:
    const Glyph& GetGlyph(std::uint32_t cp) {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second;
        // Inserted before the search, so a code point that no face has is remembered as absent and
        // the faces aren't searched again. References into an unordered_map survive later
        // insertions.
        Glyph& g = glyphs_[cp];
        for (const auto& face : faces_) {
            const int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
            if (index == 0) continue;
            Rasterise(*face, index, g);
            break;
        }
        return g;
    }

    void Rasterise(const Face& face, int index, Glyph& g) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face.info, index, &advance, &bearing);
        g.b_present = true;
        g.advance = advance * face.scale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The distance scale makes values fall from the edge value on the outline to 0 at
        // kFontSdfPadding pixels outside it. The returned box includes that padding, so quads
        // reach past the visible ink.
        unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, face.scale, index, kFontSdfPadding,
                                               static_cast<unsigned char>(kAtlasEdgeValue),
                                               static_cast<float>(kAtlasEdgeValue) / kFontSdfPadding, &w,
                                               &h, &xoff, &yoff);
        if (!sdf) return;   // no outline: advance only
        // When the atlas has no room, w stays 0: Layout draws no quad but still advances the pen.
        if (Place(w, h, g.atlas_x, g.atlas_y)) {
            for (int y = 0; y < h; ++y)
                std::copy_n(sdf + static_cast<std::size_t>(y) * w, w,
                            atlas_.begin() + static_cast<std::ptrdiff_t>((g.atlas_y + y) * kAtlasWidth + g.atlas_x));
            g.w = w;
            g.h = h;
            g.box_x = xoff;
            g.box_y = yoff;
            ++version_;
        }
        stbtt_FreeSDF(sdf, nullptr);
    }

    // Shelf packing; the atlas doubles in height when full (earlier layouts then hold stale
    // texture coordinates, which the version change tells their owners).
    bool Place(int w, int h, int& x, int& y) {
        if (w + kGlyphGap > kAtlasWidth) return false;
        // With shelf_x_ at 1000, a glyph 30 wide needs 1031 columns, more than 1024, so it opens a
        // new shelf below the tallest glyph of this one.
        if (shelf_x_ + w + kGlyphGap > kAtlasWidth) {
            shelf_y_ += shelf_h_ + kGlyphGap;
            shelf_x_ = 0;
            shelf_h_ = 0;
        }
        while (shelf_y_ + h + kGlyphGap > atlas_height_) {
            if (atlas_height_ >= kAtlasMaxHeight) return false;
            atlas_height_ *= 2;
            // The width is fixed, so growing only appends rows: glyphs already placed keep their
            // texel positions, and only their normalised v changes.
            atlas_.resize(static_cast<std::size_t>(kAtlasWidth) * atlas_height_, 0);
        }
        x = shelf_x_ + kGlyphGap;
        y = shelf_y_ + kGlyphGap;
        shelf_x_ += w + kGlyphGap;
        shelf_h_ = std::max(shelf_h_, h);
        return true;
    }

    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    int atlas_height_ = 0;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    float baseline_ = 0.0f;
    // Starts above 0 so that a user whose own copy starts at 0 uploads the atlas on first use.
    std::uint32_t version_ = 1;
};

}  // namespace

std::unique_ptr<Font> LoadFont(const std::vector<std::string>& files) { return std::make_unique<StbFont>(files); }

std::vector<std::string> DefaultFontFiles() {
#ifdef SPEAR_WEB
    const std::string root = "/assets";
#else
    const std::string root = PackagedAssetDir();
#endif
    // Order matters: a character found in both files comes from the first.
    return {root + "/fonts/Latin.ttf", root + "/fonts/Japanese.ttf"};
}

Font& Font::Default() {
    static std::unique_ptr<Font> font = LoadFont(DefaultFontFiles());
    return *font;
}

}  // namespace engine
