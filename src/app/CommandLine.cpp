#include "app/CommandLine.h"

#include <charconv>
#include <cstdio>

#include "devscenes/ModelsPreviewScene.h"
#include "devscenes/ScreensTestScene.h"
#include "engine/audio/AudioSystem.h"
#include "stage/RoadSceneBuilder.h"

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 16 && h >= 16 &&
           w <= 8192 && h <= 8192;
}

}  // namespace

const char* CommandLineUsage() {
    return "usage: spearsquad [--headless] [--frames N] [--seed N] [--map-data FILE] [--map-index N]\n"
           "                  [--input FILE] [--autoplay] [--trace FILE] [--screenshot FILE]\n"
           "                  [--size WxH] [--lang ja|en] [--debug-menu]\n"
           "                  [--scene game|render_test|screens:NAME|models:NAME]\n"
           "                  [--audio none|device|wave:FILE] [--mute] [--no-haptics]\n"
           "                  [--balance N [--balance-plot FILE.png]]\n"
           "                  [--check-map FILE [--strict]] [--map-preview FILE.png]\n"
           "                  [--sheets-to-map OUT.json SHEET.csv... [--strict]] [--map-to-sheets FILE DIR]\n"
           "                  [--save FILE] [--reset-progress]\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            out.headless = true;
        } else if (flag == "--autoplay") {
            out.autoplay = true;
        } else if (flag == "--debug-menu") {
            out.debug_menu = true;
        } else if (flag == "--help" || flag == "-h") {
            out.help = true;
        } else if (flag == "--frames") {
            std::uint64_t n = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, n)) {
                error = "--frames wants a whole number of frames, not '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.seed)) {
                error = "--seed wants a whole number, not '" + v + "'";
                return false;
            }
        } else if (flag == "--map-index") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.map_index) || out.map_index < 0 || out.map_index > RoadSceneBuilder::kMaxMapIndex) {
                error = "--map-index wants a map number from 0 to " + std::to_string(RoadSceneBuilder::kMaxMapIndex) +
                        ", not '" + v + "'";
                return false;
            }
            out.map_index_given = true;
        } else if (flag == "--size") {
            if (!value(v)) return false;
            if (!ParseSize(v, out.width, out.height)) {
                error = "--size wants WIDTHxHEIGHT in pixels (16 to 8192), not '" + v + "'";
                return false;
            }
        } else if (flag == "--lang") {
            if (!value(v)) return false;
            if (v != "ja" && v != "en") {
                error = "--lang wants ja or en, not '" + v + "'";
                return false;
            }
            out.lang = v;
        } else if (flag == "--map-data") {
            if (!value(out.map_data_file)) return false;
        } else if (flag == "--input") {
            if (!value(out.input_file)) return false;
        } else if (flag == "--trace") {
            if (!value(out.trace_file)) return false;
        } else if (flag == "--screenshot") {
            if (!value(out.screenshot_file)) return false;
        } else if (flag == "--scene") {
            if (!value(v)) return false;
            const bool b_screens = v.rfind("screens:", 0) == 0 && content::IsScreensTestName(v.substr(8));
            const bool b_models = v.rfind("models:", 0) == 0 && content::IsModelsPreviewName(v.substr(7));
            if (v != "game" && v != "render_test" && !b_screens && !b_models) {
                error = "--scene wants game, render_test, screens:READY_START|FAILED|COMPLETE|BOSS|BLACK or "
                        "models:NAME, not '" +
                        v + "'";
                return false;
            }
            out.scene = v;
        } else if (flag == "--audio") {
            if (!value(v)) return false;
            engine::AudioOutput output;
            if (!engine::ParseAudioOutput(v, output, error)) return false;
            out.audio = v;
        } else if (flag == "--mute") {
            out.mute = true;
        } else if (flag == "--no-haptics") {
            out.no_haptics = true;
        } else if (flag == "--balance") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.balance_seeds) || out.balance_seeds < 1 || out.balance_seeds > 100000) {
                error = "--balance wants a number of seeds from 1 to 100000, not '" + v + "'";
                return false;
            }
        } else if (flag == "--balance-plot") {
            if (!value(out.balance_plot_file)) return false;
        } else if (flag == "--check-map") {
            if (!value(out.check_map_file)) return false;
        } else if (flag == "--strict") {
            out.strict = true;
        } else if (flag == "--sheets-to-map") {
            if (!value(out.sheets_to_map_file)) return false;
            while (i + 1 < args.size() && !args[i + 1].starts_with("--")) out.sheet_files.push_back(args[++i]);
            if (out.sheet_files.empty()) {
                error = "--sheets-to-map wants the document to write and one CSV file a sheet";
                return false;
            }
        } else if (flag == "--map-to-sheets") {
            if (!value(out.map_to_sheets_file) || !value(out.sheets_dir)) return false;
        } else if (flag == "--map-preview") {
            if (!value(out.map_preview_file)) return false;
        } else if (flag == "--save") {
            if (!value(out.save_file)) return false;
            if (out.save_file.empty()) {
                error = "--save wants a file name";
                return false;
            }
        } else if (flag == "--reset-progress") {
            out.reset_progress = true;
        } else if (flag == "--web") {
            error = "--web is served by ./run, not by the game binary";
            return false;
        } else {
            error = "unknown option '" + flag + "' (try --help)";
            return false;
        }
    }
    if (out.strict && out.check_map_file.empty() && out.sheets_to_map_file.empty()) {
        error = "--strict needs --check-map FILE or --sheets-to-map";
        return false;
    }
    if (!out.balance_plot_file.empty() && out.balance_seeds == 0) {
        error = "--balance-plot needs --balance N";
        return false;
    }
    return true;
}
