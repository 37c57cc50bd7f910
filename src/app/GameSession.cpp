#include "app/GameSession.h"

#include "app/RunHash.h"
#include "app/StageTrace.h"
#include "app/TraceWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "autoplay/AutoPlayer.h"
#include "content/GameSounds.h"
#include "content/GameScene.h"
#include "devscenes/ModelsPreviewScene.h"
#include "session/GameSettings.h"
#include "session/ProgressStore.h"
#include "devscenes/RenderTestScene.h"
#include "devscenes/ScreensTestScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TextFile.h"
#include "engine/app/WindowDriver.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Language.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/SavedData.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "feedback/HapticFeedback.h"
#include "hud/CourseProgress.h"
#include "feedback/SoundFeedback.h"
#include "feedback/StageEventWatcher.h"
#include "engine/ui/UiText.h"
#include "presentation/HalfLightManager.h"
#include "stage/RoadSceneBuilder.h"
#include "startup/ScenePaths.h"

namespace {

// A screenshot is drawn by GL, which a headless run does not have; a missing folder is
// found before the run, not after it.
bool CheckScreenshotFile(const CommandLine& cmd, std::string& error) {
    if (cmd.screenshot_file.empty()) return true;
    if (cmd.headless) {
        error = "--screenshot needs a window (GL); it cannot be taken with --headless";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(cmd.screenshot_file).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        error = "cannot write screenshot " + cmd.screenshot_file + ": no folder " + folder.string();
        return false;
    }
    return true;
}

int CountNodes(const engine::Node* node) {
    int count = 1;
    for (int i = 0; i < node->ChildCount(); ++i) count += CountNodes(node->Child(i));
    return count;
}

// The saved progress of a run: --save FILE, else the user's own (a file on the desktop, the
// page's storage in the browser). Headless and fixed-time (--frames) runs are tests: they
// neither read nor write the user's progress.
std::unique_ptr<engine::SavedData> OpenProgress(const CommandLine& cmd) {
    if (!cmd.save_file.empty()) return engine::MakeFileSavedData(cmd.save_file);
    if (cmd.headless || cmd.frames) return nullptr;
    auto saved = engine::OpenUserSavedData("spearsquad", "progress");
    if (!saved) engine::LogLine("spearsquad: neither XDG_DATA_HOME nor HOME names a folder; progress is not kept");
    return saved;
}

// The music's volume under the pause screen.
constexpr float kPausedMusicVolume = 0.25f;

// For the browser test: the stage number the HUD shows, the map, the pause screen.
std::string GameState(const engine::Scene& scene) {
    const engine::UiText* text = nullptr;   // the number in the language shown
    for (const char* variant : hud::CourseProgress::kStageVariants) {
        const engine::Node* face = scene.Find(std::string(scene_path::kHudCanvas) + "/Area/Stage/" + variant + "/Face");
        if (face && face->Parent()->ActiveSelf()) text = face->GetComponent<engine::UiText>();
    }
    const engine::Node* stage = scene.Find(scene_path::kStageRoot);
    const auto* builder = stage ? stage->GetComponent<RoadSceneBuilder>() : nullptr;
    const engine::Node* panel = scene.Find("PauseMenu/Canvas/Area/Panel");
    const engine::Node* button = scene.Find("PauseMenu/Canvas/Area/ButtonPause");
    const engine::Node* title = scene.Find("PauseMenu/Canvas/Area/Panel/Title/Title-JP");
    const engine::Node* hud = scene.Find(scene_path::kHudCanvas);
    std::string label = text ? text->text : "";
    for (char& c : label)
        if (c == '"' || c == '\\') c = ' ';
    return std::string("{\"hud_stage\":\"") + label + "\",\"hud_shown\":" +
           (hud && hud->ActiveInHierarchy() ? "true" : "false") + ",\"map_index\":" + std::to_string(builder ? builder->map_index : -1) +
           ",\"panel\":" + (panel && panel->ActiveInHierarchy() ? "true" : "false") +
           ",\"pause_button\":" + (button && button->ActiveInHierarchy() ? "true" : "false") +
           ",\"japanese\":" + (title && title->ActiveSelf() ? "true" : "false") + "}";
}

}  // namespace

// A scene left to the process's end (see the end of RunGameSession). Not file-local, so that
// storing into it is never optimised away.
engine::Scene* g_scene_left_to_exit = nullptr;

int RunGameSession(const CommandLine& cmd) {
    engine::Random::Seed(cmd.seed);
    engine::Screen::SetSize(cmd.width, cmd.height);
    if (cmd.lang.empty()) {
        engine::Language::InitFromEnvironment();
    } else {
        engine::SystemLanguage language;
        engine::Language::Parse(cmd.lang, language);
        engine::Language::Set(language);
    }

    std::unique_ptr<engine::ScriptedPointer> script;
    if (!cmd.input_file.empty()) {
        script = std::make_unique<engine::ScriptedPointer>();
        std::string error;
        if (!script->LoadFile(cmd.input_file, error)) {
            std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
            return 2;
        }
        engine::Input::SetSource(script.get());
    }

    if (!cmd.map_data_file.empty()) {
        std::string text, error;
        if (!engine::ReadTextFile(cmd.map_data_file, "map data", text, error)) {
            std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
            return 2;
        }
        engine::Assets::SetOverride("mapdata/mapdata", cmd.map_data_file);
    }
    if (std::string error; !CheckScreenshotFile(cmd, error)) {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        return 2;
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
    if (!cmd.trace_file.empty()) {
        trace.reset(std::fopen(cmd.trace_file.c_str(), "wb"));
        if (!trace) {
            std::fprintf(stderr, "spearsquad: cannot write trace file %s\n", cmd.trace_file.c_str());
            return 2;
        }
    }

    // Sound: the device in a window, nothing headless unless asked for.
    engine::AudioOutput audio_output;
    if (!cmd.audio.empty()) {
        std::string error;
        engine::ParseAudioOutput(cmd.audio, audio_output, error);   // checked by the command line
    } else if (!cmd.headless) {
        audio_output.kind = engine::AudioOutput::KIND::DEVICE;
    }
    engine::AudioSystem audio;
    audio.SetMuted(cmd.mute);
#ifdef SPEAR_WEB
    // The browser shows its first frame first: opening the audio context and synthesising the
    // sounds take a few hundred milliseconds there, so they start after it, one sound a step.
    constexpr bool kSoundAfterFirstFrame = true;
#else
    constexpr bool kSoundAfterFirstFrame = false;
#endif
    if (!kSoundAfterFirstFrame) {
        std::string error;
        if (!audio.Open(audio_output, error)) {
            std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
            return 2;
        }
    }
    engine::Haptics::SetEnabled(!cmd.no_haptics);
    SoundFeedback sound_feedback(audio, content::BuildGameSounds(audio));
    SoundSet late_sounds{};
    int late_next = kSoundAfterFirstFrame ? -1 : static_cast<int>(SoundCue::COUNT);   // -1: not opened yet
    HapticFeedback haptic_feedback;

    auto owned_scene = std::make_unique<engine::Scene>();
    engine::Scene& scene = *owned_scene;
    const bool b_game = cmd.scene == "game";
    if (b_game) {
        std::unique_ptr<engine::SavedData> saved = OpenProgress(cmd);
        if (cmd.reset_progress && !saved) {
            std::fprintf(stderr, "spearsquad: --reset-progress: this run keeps no progress (give --save FILE)\n");
            return 2;
        }
        auto& store = scene.Subsystem<content::ProgressStore>();
        store.Attach(std::move(saved), !cmd.reset_progress);
        if (cmd.reset_progress && !store.Reset()) return 1;
        const content::GameSettings& settings = store.Progress().settings;
        if (cmd.lang.empty() && settings.b_language_chosen) engine::Language::Set(settings.language);
        // --mute and --no-haptics hold whatever the pause screen says.
        auto apply = [&audio, &cmd](const content::GameSettings& s) {
            audio.SetMuted(cmd.mute || !s.b_sound);
            engine::Haptics::SetEnabled(!cmd.no_haptics && s.b_haptics);
        };
        apply(settings);
        scene.Subsystem<content::SettingsOutlet>().apply = apply;
        // Under the pause screen the music goes on, quietly.
        scene.Subsystem<content::SettingsOutlet>().paused = [&audio](bool b_paused) {
            audio.SetVolume(engine::AudioBus::MUSIC, b_paused ? kPausedMusicVolume : 1.0f);
        };
    }
    if (cmd.scene.rfind("screens:", 0) == 0) {
        scene.Load([name = cmd.scene.substr(8)](engine::Scene& s) { content::BuildScreensTestScene(s, name); });
    } else if (cmd.scene.rfind("models:", 0) == 0) {
        scene.Load([name = cmd.scene.substr(7)](engine::Scene& s) { content::BuildModelsPreviewScene(s, name); });
    } else if (cmd.scene == "render_test") {
        scene.Load(content::BuildRenderTestScene);
    } else {
        content::GameSceneOptions options;
        const auto& progress = scene.Subsystem<content::ProgressStore>().Progress();
        options.map_index = cmd.map_index_given ? cmd.map_index : progress.map_index;
        options.b_debug_menu = cmd.debug_menu;
        options.b_visual_feedback = !cmd.headless;
        options.b_campaign = cmd.map_data_file.empty();
        scene.Load([options](engine::Scene& s) { content::BuildGameScene(s, options); });
    }
    // The built-in player takes the pointer over from a script.
    std::unique_ptr<autoplay::AutoPlayer> autoplayer;
    if (cmd.autoplay) {
        autoplayer = std::make_unique<autoplay::AutoPlayer>(scene);
        engine::Input::SetSource(autoplayer.get());
    }

    engine::FrameLoop loop(scene);
    StageTrace stage_trace(scene);
    RunHash hash;
    std::string line;
    TraceSnapshot snapshot;
    bool b_trace_failed = false;
    engine::Handle<const StageEventWatcher> watcher;
    loop.SetStepObserver([&] {
        const StageEventWatcher* events_from = StageEventWatcher::Find(scene, watcher);
        const StageEventLog* events = events_from ? &events_from->Log() : nullptr;
        if (late_next < static_cast<int>(SoundCue::COUNT) && loop.Frames() > 1) {
            if (late_next < 0) {
                std::string error;
                if (!audio.Open(audio_output, error)) std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
                late_next = 0;
            } else if (!content::BuildNextGameSound(audio, late_sounds, late_next)) {
                late_next = static_cast<int>(SoundCue::COUNT);
            }
            sound_feedback.SetSounds(late_sounds);
        }
        sound_feedback.Update(events, 1.0f / engine::Time::kFixedStepsPerSecond);
        haptic_feedback.Update(events);
        snapshot.step = engine::Time::FixedStepCount();
        stage_trace.Fill(snapshot);
        hash.Add(snapshot);
        if (!trace || b_trace_failed) return;   // the text only when it is written
        line.clear();
        AppendTraceLine(snapshot, line);
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), trace.get()) != line.size()) b_trace_failed = true;
    });

    int code = 0;
    if (cmd.headless) {
        engine::RunHeadless(loop, cmd.frames.value_or(0));
    } else {
        engine::WindowOptions options;
        options.width = cmd.width;
        options.height = cmd.height;
        options.frames = cmd.frames;
        options.screenshot_file = cmd.screenshot_file;
        options.fixed_time = cmd.frames.has_value();
        // Resuming takes the player's own pointer: not while a script or the built-in player has it.
        options.auto_pause = b_game && !options.fixed_time && !script && !autoplayer;
        if (b_game) options.game_state = [&scene] { return GameState(scene); };
        code = engine::RunWindow(loop, options);
    }
    if (trace && !b_trace_failed && std::fflush(trace.get()) != 0) b_trace_failed = true;
    if (trace && std::fclose(trace.release()) != 0) b_trace_failed = true;
    if (b_trace_failed) {
        std::fprintf(stderr, "spearsquad: cannot write trace file %s: %s\n", cmd.trace_file.c_str(),
                     errno ? std::strerror(errno) : "write error");
        code = 1;
    }
    if (std::string error; !audio.Close(error)) {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        code = 1;
    }
    int nodes = 0;
    for (int i = 0; i < scene.RootCount(); ++i) nodes += CountNodes(scene.Root(i));
    std::printf("spearsquad: %llu frames, %llu steps, seed %llu, %d nodes, run %016llx\n",
                static_cast<unsigned long long>(loop.Frames()),
                static_cast<unsigned long long>(engine::Time::FixedStepCount()),
                static_cast<unsigned long long>(cmd.seed), nodes, static_cast<unsigned long long>(hash.Value()));
    engine::Input::SetSource(nullptr);   // the sources die with this function
    // A headless run that keeps no progress leaves its scene to the process's end: the system
    // takes the whole address space back at once, where taking thousands of nodes and
    // components apart one by one costs a few percent of a whole-stage run. Held by a global,
    // it stays reachable for leak checkers.
    if (cmd.headless && cmd.save_file.empty()) g_scene_left_to_exit = owned_scene.release();
    return code;
}
