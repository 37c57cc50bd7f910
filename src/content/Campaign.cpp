/*
 * Turns map numbers into chapters, and chapters into asset paths and keys.
 */
#include "content/Campaign.h"

#include <cstdio>

namespace content {

// Map 5 gives chapter 2; map 20 gives 10 % 10 = 0.
int ChapterOfMap(int map_index) { return map_index < 0 ? 0 : (map_index / 2) % kChapterCount; }

std::string ChapterAssetPath(int chapter) {
    if (chapter <= 0) return "mapdata/mapdata";
    return "mapdata/" + ChapterAccessKey(chapter);
}

std::string ChapterAccessKey(int chapter) {
    char key[16];
    std::snprintf(key, sizeof key, "chapter%02d", chapter + 1);
    return key;
}

}  // namespace content
