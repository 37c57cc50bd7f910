#pragma once
// The two maps the stage's whole-run tests were written against, kept as they were when the
// campaign's chapters replaced the packaged map data: their outcomes for a seed are facts of
// these maps, not of whatever the campaign ships.
#define SPEAR_FROZEN_MAP_DATA SPEAR_SOURCE_DIR "/tests/data/mapdata-frozen.json"
