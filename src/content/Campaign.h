#pragma once
// The campaign: chapters of two stages each, every chapter a map-data document of its own.
// Chapter c serves the map numbers 2c and 2c + 1; after the last chapter the list starts
// over. The first chapter is the packaged map data that start-up loads; the others are
// loaded beside it under keys of their own.
#include <string>

namespace content {

constexpr int kChapterCount = 10;

int ChapterOfMap(int map_index);            // the chapter (from 0) that serves a map number
std::string ChapterAssetPath(int chapter);  // "mapdata/mapdata", then "mapdata/chapter02", ...
std::string ChapterAccessKey(int chapter);  // "chapter01", "chapter02", ...

}  // namespace content
