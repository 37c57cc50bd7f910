#include "app/GameSession.h"

#include "app/RunHash.h"
#include "app/StageHash.h"
#include "app/StageTrace.h"
#include "app/LastStageRecorder.h"
#include "app/TraceWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "autoplay/AutoPlayer.h"
#include "content/GameSounds.h"
#include "content/GameScene.h"
#include "devscenes/ModelsPreviewScene.h"
#include "session/GameSettings.h"
#include "session/ProgressStore.h"
#include "session/Replay.h"
#include "session/ReplayBadge.h"
#include "session/ShareOutlet.h"
#include "session/ReplayPlayer.h"
#include "session/ReplayRecorder.h"
#include "devscenes/RenderTestScene.h"
#include "devscenes/ScreensTestScene.h"
#include "devscenes/SoundCheckScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TextFile.h"
#include "engine/app/WindowDriver.h"
#include "engine/input/Input.h"
#include "engine/input/TapSteerPointer.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Language.h"
#include "engine/platform/Log.h"
#include "engine/platform/PageMessage.h"
#include "engine/platform/Random.h"
#include "engine/platform/SavedData.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/WholeFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "feedback/FeedbackStyle.h"
#include "feedback/HapticFeedback.h"
#include "hud/CourseProgress.h"
#include "feedback/SoundFeedback.h"
#include "feedback/StageEventWatcher.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiText.h"
#include "presentation/HalfLightManager.h"
#include "stage/MapDataReader.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"
#include "startup/ScenePaths.h"

// A scene left to the process's end (see Report). Not file-local, so that storing into it is
// never optimised away.
engine::Scene* g_scene_left_to_exit = nullptr;

namespace {

// What only the desktop build does: files to read or write (saves, scripts, screenshots,
// replays) and the developer scenes. The page has no file system, and this code stays out of
// its download.
#ifdef SPEAR_WEB
constexpr bool kDesktop = false;
#else
constexpr bool kDesktop = true;
#endif

// In the page, a query that asks for one of those stops with one line instead of doing nothing.
const char* DesktopOnlyRequest(const CommandLine& cmd) {
    if (kDesktop) return nullptr;
    if (!cmd.save_file.empty()) return "--save";
    if (!cmd.input_file.empty()) return "--input";
    if (!cmd.haptics_log_file.empty()) return "--haptics-log";
    if (!cmd.record_file.empty()) return "--record";
    if (!cmd.replay_file.empty()) return "--replay";
    if (!cmd.screenshot_file.empty()) return "--screenshot";
    if (cmd.scene.rfind("screens:", 0) == 0 || cmd.scene.rfind("models:", 0) == 0) return "--scene screens: and models:";
    return nullptr;
}

// A missing folder for a file written at the end (a screenshot, a replay) is found before the
// run, not after it.
bool CheckOutputFolder(const std::string& file, const char* what, std::string& error) {
    if (!kDesktop || file.empty()) return true;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        error = std::string("cannot write ") + what + " " + file + ": no folder " + folder.string();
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
    if (kDesktop && !cmd.save_file.empty()) return engine::MakeFileSavedData(cmd.save_file);
    if (cmd.headless || cmd.frames || cmd.Replays()) return nullptr;   // a replay keeps none
    auto saved = engine::OpenUserSavedData("spearsquad", "progress");
    if (!saved) engine::LogLine("spearsquad: neither XDG_DATA_HOME nor HOME names a folder; progress is not kept");
    return saved;
}

// The music's volume under the pause screen.
constexpr float kPausedMusicVolume = 0.25f;

// For the browser test: the stage number the HUD shows, the map, the pause screen.
// The pause screen's Install entry: whether it shows and its centre in screen pixels.
std::string InstallState(const engine::Node* button) {
    const auto* rect = button ? button->GetComponent<engine::RectLayout>() : nullptr;
    if (!rect || !button->ActiveInHierarchy()) return "{\"shown\":false}";
    const engine::ScreenRect r = rect->GetScreenRect();
    return "{\"shown\":true,\"x\":" + std::to_string(r.x + r.width / 2) + ",\"y\":" + std::to_string(r.y + r.height / 2) + "}";
}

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
    const engine::Node* install = scene.Find("PauseMenu/Canvas/Area/Panel/Install/ButtonInstall");
    const RoadScene* road = RoadScene::Find(scene);
    const RoadSceneData* data = road ? road->roadSceneData.Get() : nullptr;   // none between stages
    // Found anew from the live tree: the page asks between any two frames, stage changes included.
    const engine::Node* points = data ? data->GetNode()->Find("Center/Points") : nullptr;
    const float steer_x = points ? points->LocalPosition().x : 0.0f;
    const FeedbackStyle* style = scene.FindSubsystem<FeedbackStyle>();
    std::string label = text ? text->text : "";
    for (char& c : label)
        if (c == '"' || c == '\\') c = ' ';
    return std::string("{\"hud_stage\":\"") + label + "\",\"hud_shown\":" +
           (hud && hud->ActiveInHierarchy() ? "true" : "false") + ",\"map_index\":" + std::to_string(builder ? builder->map_index : -1) +
           ",\"panel\":" + (panel && panel->ActiveInHierarchy() ? "true" : "false") +
           ",\"pause_button\":" + (button && button->ActiveInHierarchy() ? "true" : "false") +
           ",\"japanese\":" + (title && title->ActiveSelf() ? "true" : "false") +
           ",\"steer_x\":" + std::to_string(steer_x) + ",\"install\":" + InstallState(install) +
           ",\"shake\":" + (!style || style->b_shake ? "true" : "false") +
           ",\"flashes\":" + (!style || style->b_flashes ? "true" : "false") + "}";
}


// Everything one run holds, in the order it is made (and taken apart in reverse).
struct SESSION {
    explicit SESSION(const CommandLine& c) : cmd(c) {}
    ~SESSION() { engine::Input::SetSource(nullptr); }   // the sources die with the session

    const CommandLine& cmd;
    std::unique_ptr<engine::ScriptedPointer> script;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace{nullptr, std::fclose};
    engine::AudioOutput audio_output;
    engine::AudioSystem audio;
    std::optional<SoundFeedback> sound_feedback;
    content::GameSoundBuilder late_sounds;   // the sounds made a slice a frame after the first frame
    bool b_late_sounds = false;              // still making them
    bool b_audio_opened = false;
    std::uint64_t late_sounds_frame = 0;
    int late_sounds_us = 0, late_sounds_longest_us = 0;   // spent making them, all and in one slice
    int late_sounds_slices = 0;
    HapticFeedback haptic_feedback;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> haptics_log{nullptr, std::fclose};
    std::uint64_t haptic_requests = 0;   // as last seen
    bool b_haptics_log_failed = false;
    std::unique_ptr<engine::Scene> scene;
    bool b_game = false;
    std::unique_ptr<autoplay::AutoPlayer> autoplayer;
    engine::TapSteerPointer tap_steer;   // the device's pointer, when the player steers by holding a half
    std::unique_ptr<engine::FrameLoop> loop;
    std::unique_ptr<StageTrace> stage_trace;
    RunHash hash;
    std::string line;
    TraceSnapshot snapshot;
    bool b_trace_failed = false;
    engine::Handle<const StageEventWatcher> watcher;
    std::string_view last_phase;   // the stage's phase after the previous step
    int stage_builds = 0;          // stages built so far (each build leaves for START at once)
    bool b_input_checked = false;  // the --input script's timing is told once
    bool b_content_stopped = false;   // the map data stopped a stage (it played empty)
    // --record: the recorder, the stage's hash as it plays, whether the file is written.
    std::unique_ptr<session::ReplayRecorder> recorder;
    // --replay: the replay and its player.
    std::optional<session::Replay> replay;
    std::unique_ptr<session::ReplayPlayer> player;
    // The page: the last stage played to its end, as a replay's link text, for Share.
    std::unique_ptr<LastStageRecorder> last_stage;
    std::string last_link;
    StageHash stage_hash;
    bool b_stage_hashing = false;
    bool b_record_written = false;
    int record_code = 0;   // the --record write's exit code
};

int Fail(const std::string& error, int code) {
    std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
    return code;
}

// The first frame comes first: opening the audio context (in the browser) and synthesising the
// sounds (30 s of stereo music among them) would hold it back, so they start after it, a slice of
// at most kSoundSliceSeconds a frame, effects first. A WAV recording makes them all before the
// first step instead, so that the same run records the same file.
#ifdef SPEAR_WEB
constexpr bool kOpenAudioAfterFirstFrame = true;
#else
constexpr bool kOpenAudioAfterFirstFrame = false;
#endif
constexpr double kSoundSliceSeconds = 0.002;

// The platform (seed, screen, language) and every file the run reads; 0 or the exit code.
// --replay: the replay, whole and of this version; 0 or the exit code.
int ReadReplay(SESSION& s) {
    const CommandLine& cmd = s.cmd;
    std::string bytes, error;
    if (!cmd.replay_link.empty()) {
        if (cmd.replay_link.size() > session::Replay::kMaxBytes * 4 / 3 + 4 ||
            !session::ReplayFromText(cmd.replay_link, bytes, error))
            return Fail("replay link: " + (error.empty() ? std::string("the link is too long") : error), 2);
    } else if (!kDesktop || !engine::ReadWholeFile(cmd.replay_file, bytes, error, session::Replay::kMaxBytes)) {
        return Fail("cannot read replay " + cmd.replay_file + ": " + error, 2);
    }
    s.replay.emplace();
    if (!session::DecodeReplay(bytes, *s.replay, error)) return Fail("replay " + cmd.ReplayName() + ": " + error, 2);
    return 0;
}

int OpenInputs(SESSION& s) {
    const CommandLine& cmd = s.cmd;
    engine::Random::Seed(cmd.seed);
    engine::Screen::SetSize(cmd.width, cmd.height);
    if (cmd.Replays()) {
        if (const int code = ReadReplay(s)) return code;
        const session::REPLAY_SCREEN& screen = s.replay->screens.front();
        engine::Screen::SetSize(screen.width, screen.height);
        engine::Language::Set(s.replay->language == session::Replay::LANGUAGE::JAPANESE
                                  ? engine::SystemLanguage::JAPANESE
                                  : engine::SystemLanguage::ENGLISH);
    } else if (cmd.lang.empty()) {
        engine::Language::InitFromEnvironment();
    } else {
        engine::SystemLanguage language;
        engine::Language::Parse(cmd.lang, language);
        engine::Language::Set(language);
    }
    std::string error;
    if (kDesktop && !cmd.input_file.empty()) {
        s.script = std::make_unique<engine::ScriptedPointer>();
        if (!s.script->LoadFile(cmd.input_file, error)) return Fail(error, 2);
        engine::Input::SetSource(s.script.get());
    }
    if (!cmd.map_data_file.empty()) {
        std::string text;
        // Readable, or too large: the stage then plays empty and says why.
        std::uint64_t too_large = 0;
        if (!engine::ReadTextFile(cmd.map_data_file, "map data", text, error, MapDataReader::kMaxTextBytes, &too_large) &&
            !too_large)
            return Fail(error, 2);
        MapDataReader::UseFile(cmd.map_data_file);
    }
    if (!CheckOutputFolder(cmd.screenshot_file, "screenshot", error) ||
        !CheckOutputFolder(cmd.record_file, "replay", error))
        return Fail(error, 2);
    return 0;
}

// The trace file and the sound's output; 0 or the exit code.
int OpenOutputs(SESSION& s) {
    const CommandLine& cmd = s.cmd;
    if (!cmd.trace_file.empty()) {
        s.trace.reset(std::fopen(cmd.trace_file.c_str(), "wb"));
        if (!s.trace) return Fail("cannot write trace file " + cmd.trace_file, 2);
    }
    if (kDesktop && !cmd.haptics_log_file.empty()) {
        s.haptics_log.reset(std::fopen(cmd.haptics_log_file.c_str(), "wb"));
        if (!s.haptics_log) return Fail("cannot write haptics log " + cmd.haptics_log_file, 2);
    }
    // Sound: the device in a window, nothing headless unless asked for.
    if (!cmd.audio.empty()) {
        std::string error;
        engine::ParseAudioOutput(cmd.audio, s.audio_output, error);   // checked by the command line
    } else if (!cmd.headless) {
        s.audio_output.kind = engine::AudioOutput::KIND::DEVICE;
    }
    s.audio.SetMuted(cmd.mute);
    if (!kOpenAudioAfterFirstFrame) {
        std::string error;
        if (!s.audio.Open(s.audio_output, error)) return Fail(error, 2);
        s.b_audio_opened = true;
    }
    engine::Haptics::SetEnabled(!cmd.no_haptics);
    const bool b_recording = s.audio_output.kind == engine::AudioOutput::KIND::WAVE;
    s.sound_feedback.emplace(s.audio, b_recording ? content::BuildGameSounds(s.audio) : SoundSet{});
    s.sound_feedback->SetMusic(!cmd.no_music);
    s.b_late_sounds = !b_recording && s.audio_output.kind != engine::AudioOutput::KIND::NONE;
    return 0;
}

// The game's progress and settings (the game scene only); 0 or the exit code.
int AttachProgress(SESSION& s) {
    const CommandLine& cmd = s.cmd;
    engine::Scene& scene = *s.scene;
    std::unique_ptr<engine::SavedData> saved = OpenProgress(cmd);
    if (cmd.reset_progress && !saved) return Fail("--reset-progress: this run keeps no progress (give --save FILE)", 2);
    auto& store = scene.Subsystem<content::ProgressStore>();
    store.SetPrefersReducedMotion(cmd.reduced_motion);
    store.Attach(std::move(saved), !cmd.reset_progress);
    if (cmd.reset_progress && !store.Reset()) return 1;
    const content::GameSettings settings = store.Settings();
    if (cmd.lang.empty() && settings.b_language_chosen) engine::Language::Set(settings.language);
    // --mute and --no-haptics hold whatever the pause screen says.
    auto& outlet = scene.Subsystem<content::SettingsOutlet>();
    auto apply = [&audio = s.audio, &cmd, &outlet, &tap = s.tap_steer](const content::GameSettings& settings_now) {
        tap.enabled = settings_now.b_tap_steer;
        audio.SetMuted(cmd.mute);
        outlet.music_gain = content::VolumeGain(settings_now.music_volume);
        audio.SetVolume(engine::AudioBus::MUSIC, outlet.music_gain * (outlet.b_paused ? kPausedMusicVolume : 1.0f));
        audio.SetVolume(engine::AudioBus::EFFECTS, content::VolumeGain(settings_now.effects_volume));
        engine::Haptics::SetEnabled(!cmd.no_haptics && settings_now.b_haptics);
    };
    apply(settings);
    outlet.apply = apply;
    // Under the pause screen the music goes on, quietly.
    outlet.paused = [&audio = s.audio, &outlet](bool b_paused) {
        outlet.b_paused = b_paused;
        audio.SetVolume(engine::AudioBus::MUSIC, outlet.music_gain * (b_paused ? kPausedMusicVolume : 1.0f));
    };
    outlet.b_offer_reset = !kDesktop;   // the desktop has --reset-progress
    return 0;
}

// The page keeps the last stage played to its end for "Share last stage", and says so with its
// stage hash (for tests).
void KeepLastStage(SESSION& s) {
    s.last_stage = std::make_unique<LastStageRecorder>(*s.scene, [&s](session::Replay& replay, bool b_ended) {
        replay.stage_hash = s.stage_hash.Value();
        s.stage_hash.Begin();   // the next stage's first step is the next one
        std::string error;
        if (!b_ended || !session::CheckReplay(replay, error)) return;
        s.last_link = session::ReplayToText(session::EncodeReplay(replay));
        std::printf("spearsquad: stage %d played (%zu frames); stage hash %s, a link of %zu characters\n",
                    replay.map_index, replay.frames.size(), session::HashText(replay.stage_hash).c_str(),
                    s.last_link.size());
        std::fflush(stdout);
        engine::PostPageMessage("last-stage", session::HashText(replay.stage_hash) + " " + s.last_link);
    });
    auto& outlet = s.scene->Subsystem<content::ShareOutlet>();
    outlet.available = [&s] { return !s.last_link.empty(); };
    outlet.share = [&s] { engine::PostPageMessage("share", s.last_link); };
}

// The scene the command line asks for, with its progress; 0 or the exit code.
int BuildSession(SESSION& s) {
    const CommandLine& cmd = s.cmd;
    s.scene = std::make_unique<engine::Scene>();
    engine::Scene& scene = *s.scene;
    s.b_game = cmd.scene == "game";
    if (s.b_game)
        if (const int code = AttachProgress(s)) return code;
    // A replay shows its text at the size it was played with (it keeps no progress to change).
    if (s.b_game && s.replay) {
        auto& store = scene.Subsystem<content::ProgressStore>();
        content::GameSettings shown = store.Settings();
        shown.b_large_text = s.replay->text_size != 0;
        store.SetSettings(shown);
    }
    if (kDesktop && cmd.scene.rfind("screens:", 0) == 0) {
        scene.Load([name = cmd.scene.substr(8)](engine::Scene& sc) { content::BuildScreensTestScene(sc, name); });
    } else if (kDesktop && cmd.scene.rfind("models:", 0) == 0) {
        scene.Load([name = cmd.scene.substr(7)](engine::Scene& sc) { content::BuildModelsPreviewScene(sc, name); });
    } else if (cmd.scene == "render_test") {
        scene.Load(content::BuildRenderTestScene);
    } else if (cmd.scene == "sound_check") {
        scene.Load(content::BuildSoundCheckScene);
    } else {
        content::GameSceneOptions options;
        const auto& progress = scene.Subsystem<content::ProgressStore>().Progress();
        options.map_index = s.replay ? s.replay->map_index : cmd.map_index_given ? cmd.map_index : progress.map_index;
        options.b_debug_menu = cmd.debug_menu;
        options.b_visual_feedback = !cmd.headless;
        options.b_campaign = cmd.map_data_file.empty();
        if (cmd.daily_day >= 0) {   // the day's stage, then back to the campaign's
            options.daily = content::DailyStageOn(cmd.daily_day);
            options.return_map_index = options.map_index;
        }
        if (cmd.try_stage >= 0) {   // as a daily stage without its day: no label, no best
            options.daily = content::DAILY_STAGE{.day = -1, .map_index = cmd.try_stage, .seed = cmd.seed};
            options.return_map_index = options.map_index;
        }
        scene.Load([options](engine::Scene& sc) { content::BuildGameScene(sc, options); });
    }
    // A script or the built-in player is the pointer itself; only the device's is turned by
    // tap to steer.
    if (!s.script && !cmd.autoplay) engine::Input::SetSource(&s.tap_steer);
    // The built-in player takes the pointer over.
    if (cmd.autoplay) {
        s.autoplayer = std::make_unique<autoplay::AutoPlayer>(scene);
        engine::Input::SetSource(s.autoplayer.get());
    }
    if (s.replay) {
        s.player = std::make_unique<session::ReplayPlayer>(scene, *s.replay);
        engine::Input::SetSource(s.player.get());
    }
    if (kDesktop && !cmd.record_file.empty()) s.recorder = std::make_unique<session::ReplayRecorder>(scene, cmd.record_stage);
    if (s.player && !cmd.headless) content::BuildReplayBadge(scene);
    if (engine::HasPage() && s.b_game && !s.player && !s.recorder && !cmd.headless) KeepLastStage(s);
    return 0;
}

// --record: the replay of the recorded stage, written whole (or not at all) once the stage
// ends, or with what was recorded when the run ends first.
void WriteRecording(SESSION& s) {
    if (!kDesktop || s.b_record_written || !s.recorder) return;
    s.b_record_written = true;
    if (!s.recorder->Began()) {
        s.record_code = Fail("--record " + s.cmd.record_file + ": the run ended before stage " +
                                 std::to_string(s.cmd.record_stage) + " began; nothing recorded",
                             1);
        return;
    }
    s.recorder->Stop();
    session::Replay& replay = s.recorder->Result();
    replay.stage_hash = s.stage_hash.Value();
    std::string error;
    if (!session::CheckReplay(replay, error)) {
        s.record_code = Fail("--record " + s.cmd.record_file + ": " + error, 1);
        return;
    }
    const std::string bytes = session::EncodeReplay(replay);
    if (!engine::WriteFileAtomically(s.cmd.record_file, bytes, error, {.what = "replay"})) {
        s.record_code = Fail(error, 1);
        return;
    }
    std::printf("spearsquad: recorded map %d (the run's stage %d: %zu frames, %llu steps) in %s: %zu bytes, a link "
                "of %zu characters; stage hash %s\n",
                replay.map_index, s.cmd.record_stage, replay.frames.size(),
                static_cast<unsigned long long>(replay.Steps()), s.cmd.record_file.c_str(), bytes.size(),
                session::ReplayToText(bytes).size(), session::HashText(replay.stage_hash).c_str());
    std::fflush(stdout);   // a window plays on: the line is seen (and read by tools) now
}

// The stage hash follows the stage being recorded or replayed, counted from its INIT.
void HashStageStep(SESSION& s) {
    const bool b_stage = (s.recorder && s.recorder->Recording()) || (s.player && s.player->Playing()) ||
                         (s.last_stage && s.last_stage->Recording());
    if (b_stage && !s.b_stage_hashing) s.stage_hash.Begin();
    s.b_stage_hashing = b_stage;
    if (b_stage) s.stage_hash.Add(s.snapshot);
    if (s.recorder && s.recorder->Done()) WriteRecording(s);
}

// The sounds made a slice a frame after the first frame (a device's output). A frame is one or
// two steps: the slice is taken once per frame.
void MakeLateSounds(SESSION& s) {
    if (!s.b_late_sounds || s.loop->Frames() <= 1) return;
    if (s.loop->Frames() == s.late_sounds_frame) return;
    s.late_sounds_frame = s.loop->Frames();
    if (!s.b_audio_opened) {
        std::string error;
        if (!s.audio.Open(s.audio_output, error)) std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        s.b_audio_opened = true;
        return;
    }
    const double started = engine::synth::SecondsNow();
    const bool b_done = s.late_sounds.Build(s.audio, kSoundSliceSeconds);
    const int us = static_cast<int>((engine::synth::SecondsNow() - started) * 1e6);
    s.late_sounds_us += us;
    s.late_sounds_longest_us = std::max(s.late_sounds_longest_us, us);
    ++s.late_sounds_slices;
    s.sound_feedback->SetSounds(s.late_sounds.Sounds());
    s.b_late_sounds = !b_done;
    // The page's console tells when the sound is whole (the slow-phone report reads it).
    if (b_done && !kDesktop)
        std::printf("sound ready at frame %d: %d us of synthesis in %d slices, the longest %d us\n",
                    static_cast<int>(s.loop->Frames()), s.late_sounds_us, s.late_sounds_slices,
                    s.late_sounds_longest_us);
}

// Stage builds (each leaves INIT for START within its step) and whether the map data stopped
// one; and once, a script that ends before the stage runs: steering starts then and measures
// from where the pointer is.
void WatchStage(SESSION& s) {
    const std::string_view phase = s.snapshot.phase;
    if (phase == s.last_phase) return;
    s.last_phase = phase;
    if (phase == "START") {
        ++s.stage_builds;
        const RoadScene* stage = s.stage_trace->Stage();
        const RoadSceneBuilder* builder = stage ? stage->roadSceneBuilder.Get() : nullptr;
        if (builder && !builder->MapProblem().empty()) s.b_content_stopped = true;
    }
    if (phase != "RUN" || s.b_input_checked || !s.script) return;
    s.b_input_checked = true;
    const auto& lines = s.script->Lines();
    if (!lines.empty() && lines.back().frame < s.loop->Frames())
        std::fprintf(stderr,
                     "spearsquad: --input %s: its last event (frame %llu) comes before the stage runs (frame "
                     "%llu); steering starts then, from where the pointer is\n",
                     s.cmd.input_file.c_str(), static_cast<unsigned long long>(lines.back().frame),
                     static_cast<unsigned long long>(s.loop->Frames()));
}

// A vibration asked for in this step: its step and pattern, on a line of the haptics log.
void LogHaptics(SESSION& s) {
    if (!kDesktop || !s.haptics_log || s.b_haptics_log_failed || engine::Haptics::Requests() == s.haptic_requests)
        return;
    s.haptic_requests = engine::Haptics::Requests();
    int ms[16];
    const int n = std::min(engine::Haptics::LastPattern(ms, 16), 16);
    char line[160];
    int at = std::snprintf(line, sizeof line, "step %llu:", static_cast<unsigned long long>(engine::Time::FixedStepCount()));
    for (int i = 0; i < n && at < static_cast<int>(sizeof line) - 12; ++i)
        at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), " %d", ms[i]);
    line[at++] = '\n';
    if (std::fwrite(line, 1, static_cast<std::size_t>(at), s.haptics_log.get()) != static_cast<std::size_t>(at))
        s.b_haptics_log_failed = true;
}

// After every fixed step: sound, vibration, the run's hash and the trace line.
void AttachObservers(SESSION& s) {
    s.loop = std::make_unique<engine::FrameLoop>(*s.scene);
    if (s.recorder) s.loop->SetFrameObserver(s.recorder.get());
    if (s.last_stage) s.loop->SetFrameObserver(s.last_stage.get());
    s.stage_trace = std::make_unique<StageTrace>(*s.scene);
    s.loop->SetStepObserver([&s] {
        const StageEventWatcher* events_from = StageEventWatcher::Find(*s.scene, s.watcher);
        const StageEventLog* events = events_from ? &events_from->Log() : nullptr;
        MakeLateSounds(s);
        s.sound_feedback->Update(events, 1.0f / engine::Time::kFixedStepsPerSecond,
                                 engine::Camera::Main(s.scene->Context()));
        s.haptic_feedback.Update(events);
        LogHaptics(s);
        s.snapshot.step = engine::Time::FixedStepCount();
        s.stage_trace->Fill(s.snapshot);
        s.hash.Add(s.snapshot);
        if (s.recorder || s.player || s.last_stage) HashStageStep(s);
        WatchStage(s);
        if (!s.trace || s.b_trace_failed) return;   // the text only when it is written
        s.line.clear();
        AppendTraceLine(s.snapshot, s.line);
        s.line += '\n';
        if (std::fwrite(s.line.data(), 1, s.line.size(), s.trace.get()) != s.line.size()) s.b_trace_failed = true;
    });
}

int Report(SESSION& s, int code);
int ReportReplay(SESSION& s, int code);

// A headless run's exit code once its frames have run.
int HeadlessCode(SESSION& s) {
    const int builds = s.cmd.StagesToPlay() + 1;   // the build of the stage after the last
    if (!s.cmd.PlaysOneStage() || s.player || s.stage_builds >= builds) return 0;
    return Fail("--headless: the stage did not end within " + std::to_string(CommandLine::kOneStageFrameCap) +
                    " frames (give --frames N for a longer run)",
                1);
}

// Headless or in a window; the driver's exit code.
int Drive(SESSION& s) {
    const CommandLine& cmd = s.cmd;
    if (s.player && cmd.headless) {
        for (int steps; (steps = s.player->NextSteps()) >= 0;) {
            s.loop->RunFrame(steps);
            if (cmd.frames && s.loop->Frames() >= *cmd.frames) break;
        }
        return 0;
    }
    if (cmd.headless) {
        // Without --frames: up to the build of the stage after the last one to play.
        const int builds = cmd.StagesToPlay() + 1;
        const std::uint64_t frames =
            cmd.frames ? *cmd.frames : CommandLine::kOneStageFrameCap * static_cast<unsigned>(cmd.StagesToPlay());
        std::function<bool()> stop;
        if (cmd.PlaysOneStage()) stop = [&s, builds] { return s.stage_builds >= builds; };
        if (!kDesktop) {
            // The page's run ends in the browser's main loop, with its summary (for tests).
            engine::RunHeadlessThen(*s.loop, frames, std::move(stop), [&s] {
                Report(s, HeadlessCode(s));
                std::fflush(stdout);
            });
        }
        engine::RunHeadless(*s.loop, frames, stop);
        return HeadlessCode(s);
    }
    engine::WindowOptions options;
    options.width = cmd.width;
    options.height = cmd.height;
    options.frames = cmd.frames;
    options.screenshot_file = cmd.screenshot_file;
    options.luminance_file = cmd.luminance_file;
    options.fixed_time = cmd.frames.has_value();
    // Resuming takes the player's own pointer: not while a script, the built-in player or a
    // replay has it.
    options.auto_pause = s.b_game && !options.fixed_time && !s.script && !s.autoplayer && !s.player;
    if (s.player) {
        options.width = s.replay->screens.front().width;
        options.height = s.replay->screens.front().height;
        options.frame_steps = [&player = *s.player] { return player.NextSteps(); };
        // The page's window stays: the summary of the replay, then its offer to play the stage.
        options.frame_steps_done = [&s] {
            ReportReplay(s, 0);
            std::fflush(stdout);
            engine::PostPageMessage("replay-end", std::to_string(s.replay->map_index));
        };
    }
    if (s.b_game) options.game_state = [&scene = *s.scene] { return GameState(scene); };
    return engine::RunWindow(*s.loop, options);
}

// Closes the outputs and prints the summary; the exit code, worst first.
// --replay: how it ended, and its stage hash against the recorded one; the exit code.
int ReportReplay(SESSION& s, int code) {
    if (!s.player) return code;
    const session::ReplayPlayer& player = *s.player;
    if (!player.Error().empty()) return std::max(code, Fail("replay " + s.cmd.ReplayName() + ": " + player.Error(), 2));
    const std::uint64_t hash = s.stage_hash.Value();
    std::printf("spearsquad: replay of map %d, %zu of %zu frames; stage hash %s\n", s.replay->map_index,
                player.FramesPlayed(), s.replay->frames.size(), session::HashText(hash).c_str());
    if (player.Done() && hash != s.replay->stage_hash)
        code = std::max(code, Fail("replay " + s.cmd.ReplayName() + ": it played otherwise than recorded (stage hash " +
                                       session::HashText(hash) + ", recorded " +
                                       session::HashText(s.replay->stage_hash) + ")",
                                   1));
    return code;
}

int Report(SESSION& s, int code) {
    const CommandLine& cmd = s.cmd;
    WriteRecording(s);
    code = std::max(code, s.record_code);
    code = ReportReplay(s, code);
    if (s.trace && !s.b_trace_failed && std::fflush(s.trace.get()) != 0) s.b_trace_failed = true;
    if (s.trace && std::fclose(s.trace.release()) != 0) s.b_trace_failed = true;
    if (s.b_trace_failed) {
        std::fprintf(stderr, "spearsquad: cannot write trace file %s: %s\n", cmd.trace_file.c_str(),
                     errno ? std::strerror(errno) : "write error");
        code = std::max(code, 1);
    }
    if (s.haptics_log && (std::fflush(s.haptics_log.get()) != 0 || std::fclose(s.haptics_log.release()) != 0))
        s.b_haptics_log_failed = true;
    if (s.b_haptics_log_failed) code = std::max(code, Fail("cannot write haptics log " + cmd.haptics_log_file, 1));
    if (std::string error; !s.audio.Close(error)) code = std::max(code, Fail(error, 1));
    if (s.b_content_stopped) code = std::max(code, 1);   // its line was logged when it was built
    // A save that could not be written was one line when it failed; the run says so too.
    if (s.b_game && s.scene->Subsystem<content::ProgressStore>().WriteFailed()) code = std::max(code, 1);
    int nodes = 0;
    for (int i = 0; i < s.scene->RootCount(); ++i) nodes += CountNodes(s.scene->Root(i));
    std::printf("spearsquad: %llu frames, %llu steps, seed %llu, %d nodes, run %016llx\n",
                static_cast<unsigned long long>(s.loop->Frames()),
                static_cast<unsigned long long>(engine::Time::FixedStepCount()),
                static_cast<unsigned long long>(cmd.seed), nodes, static_cast<unsigned long long>(s.hash.Value()));
    // A headless run that keeps no progress leaves its scene to the process's end: the system
    // takes the whole address space back at once, where taking thousands of nodes and
    // components apart one by one costs a few percent of a whole-stage run. Held by a global,
    // it stays reachable for leak checkers.
    if (cmd.headless && cmd.save_file.empty()) {
        engine::Input::SetSource(nullptr);
        g_scene_left_to_exit = s.scene.release();
    }
    return code;
}

}  // namespace

int RunGameSession(const CommandLine& cmd) {
    if (const char* option = DesktopOnlyRequest(cmd)) {
        std::fprintf(stderr, "spearsquad: %s runs in the desktop build only\n", option);
        return 2;
    }
    SESSION s(cmd);
    if (const int code = OpenInputs(s)) return code;
    if (const int code = OpenOutputs(s)) return code;
    if (const int code = BuildSession(s)) return code;
    AttachObservers(s);
    return Report(s, Drive(s));
}
