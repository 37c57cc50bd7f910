/*
 * Breaks a label at its newlines, has the font lay out each line and gathers the glyphs in one
 * flat list, with an index range and a width per line. Prepare keeps the inputs of the last layout
 * and returns early while they match.
 */
#include "engine/ui/UiText.h"

#include <string_view>

namespace engine {

Font* UiText::GetFont() const { return font_ ? font_ : &Font::Default(); }

void UiText::Prepare(float pixel_size) {
    Font* font = GetFont();
    if (!font) {
        glyphs_.clear();
        lines_.clear();
        block_height_ = 0.0f;
        // Forgetting the font makes the next call that has one lay out afresh.
        laid_font_ = nullptr;
        return;
    }
    if (font == laid_font_ && pixel_size == laid_size_ && font->AtlasVersion() == laid_atlas_version_ &&
        laid_text_ == text)
        return;
    // A layout may add glyphs to the atlas (and so move earlier ones): lay out again until
    // a pass leaves the atlas as it was.
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint32_t version_before = font->AtlasVersion();
        glyphs_.clear();
        lines_.clear();
        std::size_t start = 0;
        int line = 0;
        for (;;) {
            const std::size_t end = text.find('\n', start);
            const std::size_t stop = end == std::string::npos ? text.size() : end;
            font->Layout(std::string_view(text).substr(start, stop - start), pixel_size, scratch_);
            LINE entry;
            // Taken before this line's glyphs are appended, so first and count frame exactly them.
            entry.first = static_cast<std::uint32_t>(glyphs_.size());
            entry.count = static_cast<std::uint32_t>(scratch_.quads.size());
            entry.width = scratch_.size.x;
            const float dy = static_cast<float>(line) * pixel_size;
            for (GlyphQuad q : scratch_.quads) {
                q.min.y += dy;
                q.max.y += dy;
                glyphs_.push_back(q);
            }
            lines_.push_back(entry);
            ++line;
            // Tested after the line is stored, so empty text still yields one line and a trailing
            // newline adds an empty last one.
            if (end == std::string::npos) break;
            start = end + 1;
        }
        block_height_ = static_cast<float>(line) * pixel_size;
        if (font->AtlasVersion() == version_before) break;
    }
    laid_text_ = text;
    laid_size_ = pixel_size;
    laid_font_ = font;
    laid_atlas_version_ = font->AtlasVersion();
}

}  // namespace engine
