#include "content/Campaign.h"


namespace content {

int ChapterOfMap(int map_index) { return map_index < 0 ? 0 : (map_index / 2) % kChapterCount; }

std::string ChapterAssetPath(int chapter) {
    if (chapter <= 0) return "mapdata/mapdata";
    return "mapdata/" + ChapterAccessKey(chapter);
}

std::string ChapterAccessKey(int chapter) {
    const int number = chapter + 1;
    return std::string("chapter") + (number < 10 ? "0" : "") + std::to_string(number);
}

}  // namespace content
