#include "engine/assets/Assets.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#ifdef SPEAR_WEB
#include <emscripten.h>
#else
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#endif

#include "engine/platform/AssetDir.h"
#include "engine/platform/WholeFile.h"
#include "engine/scene/GameContext.h"

namespace engine {

Asset::~Asset() = default;

namespace {

// Extensions tried in this order for a path without one.
constexpr const char* kExtensions[] = {".json", ".txt", ".bytes"};

// One request. `candidates` are the files to try, in order; the main thread fills them at the
// request, so the reader never touches the root or the overrides.
struct Job {
    std::shared_ptr<AssetLoad> load;
    std::vector<std::string> candidates;
    std::size_t max_bytes = kMaxWholeFileBytes;
    std::shared_ptr<const Asset> result;
    bool b_done = false;       // guarded by the mutex on the desktop
#ifdef SPEAR_WEB
    std::size_t next = 0;      // candidate being fetched
    std::shared_ptr<Job> pack;   // the map-data pack this load waits for, if any
#endif
};

#ifndef SPEAR_WEB
std::shared_ptr<const Asset> ReadFirst(const std::string& path, const std::vector<std::string>& candidates,
                                       std::size_t max_bytes) {
    for (const std::string& file : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::string text;
        std::string reason;
        std::uint64_t too_large = 0;
        if (!ReadWholeFile(file, text, reason, max_bytes, &too_large)) {
            if (too_large) return std::make_shared<TextAsset>(path, std::string(), file, too_large);
            continue;
        }
        return std::make_shared<TextAsset>(path, std::move(text), file);
    }
    return nullptr;
}
#endif

std::string& Root();

}  // namespace

// One game's loads and overrides. Desktop: the worker thread starts with the game's first load
// and is joined when its game context ends.
class AssetSystem {
public:
    Assets::OverrideMap overrides;
    std::deque<std::shared_ptr<Job>> pending;   // request order; main thread only

#ifndef SPEAR_WEB
    std::mutex mutex;
    std::condition_variable work_cv;
    std::condition_variable done_cv;
    std::deque<std::shared_ptr<Job>> queue;
    bool b_stop = false;
    std::thread worker;

    ~AssetSystem() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            b_stop = true;
        }
        work_cv.notify_all();
        if (worker.joinable()) worker.join();
    }

    void Submit(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(job);
        }
        if (!worker.joinable()) worker = std::thread([this] { Work(); });
        work_cv.notify_one();
    }

    void Work() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                work_cv.wait(lock, [this] { return b_stop || !queue.empty(); });
                if (queue.empty()) return;   // stopping, nothing left
                job = std::move(queue.front());
                queue.pop_front();
            }
            std::shared_ptr<const Asset> asset;
            try {
                asset = ReadFirst(job->load->Path(), job->candidates, job->max_bytes);
            } catch (...) {
                asset = nullptr;   // e.g. out of memory on a huge file: found nothing usable
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                job->result = std::move(asset);
                job->b_done = true;
            }
            done_cv.notify_all();
        }
    }

    void WaitDone(Job& job) {
        std::unique_lock<std::mutex> lock(mutex);
        done_cv.wait(lock, [&job] { return job.b_done; });
    }
#else
    // The site serves the map-data documents as one file (web/pack_mapdata.mjs), fetched once, at
    // the first load of one: a line for each, its file name, a tab and its text (JSON text holds
    // no line break). A document the pack lacks, or a site without it, is fetched alone.
    std::shared_ptr<Job> map_data_pack;

    // The file name of a file in the map-data folder, or empty.
    static std::string_view PackedName(std::string_view file) {
        const std::string folder = Root() + "/mapdata/";
        return file.starts_with(folder) ? file.substr(folder.size()) : std::string_view();
    }

    void Submit(const std::shared_ptr<Job>& job) {
        if (PackedName(job->candidates.front()).empty()) {
            Fetch(new std::shared_ptr<Job>(job));
            return;
        }
        if (!map_data_pack) {
            map_data_pack = std::make_shared<Job>();
            map_data_pack->candidates.push_back(Root() + "/mapdata/documents.txt");
            Fetch(new std::shared_ptr<Job>(map_data_pack));
        }
        job->pack = map_data_pack;
    }

    // The loads that waited for the pack, once it is here (or known missing): before anything
    // asks whether a load is still out, so a document fetched alone starts at once.
    void AnswerWaiting() {
        for (const auto& job : pending)
            if (job->pack && job->pack->b_done) AnswerFromPack(job);
    }

    // A load that waited for the pack: its document, or fetched alone.
    static void AnswerFromPack(const std::shared_ptr<Job>& job) {
        const std::shared_ptr<Job> pack = std::move(job->pack);
        const std::string name = std::string(PackedName(job->candidates.front())) + '\t';
        std::string_view text;
        if (pack->result) text = static_cast<const TextAsset&>(*pack->result).Text();
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == text.npos) end = text.size();
            if (text.substr(start, end - start).starts_with(name)) {
                Complete(*job, text.substr(start + name.size(), end - start - name.size()));
                return;
            }
            start = end + 1;
        }
        Fetch(new std::shared_ptr<Job>(job));
    }

    // The job's candidate being fetched read `text`.
    static void Complete(Job& job, std::string_view text) {
        job.result = std::make_shared<TextAsset>(job.load ? job.load->Path() : std::string(), std::string(text),
                                                 job.candidates[job.next]);
        job.b_done = true;
    }

    static void Fetch(std::shared_ptr<Job>* holder) {
        Job& job = **holder;
        if (job.next >= job.candidates.size()) {
            job.b_done = true;
            delete holder;
            return;
        }
        emscripten_async_wget_data(job.candidates[job.next].c_str(), holder, &OnLoad, &OnError);
    }
    static void OnLoad(void* arg, void* buffer, int size) {
        auto* holder = static_cast<std::shared_ptr<Job>*>(arg);
        Complete(**holder, std::string_view(static_cast<const char*>(buffer), size > 0 ? size : 0));
        delete holder;
    }
    static void OnError(void* arg) {
        auto* holder = static_cast<std::shared_ptr<Job>*>(arg);
        ++(*holder)->next;
        Fetch(holder);
    }
#endif
};

namespace {

const ContextLocal<AssetSystem> g_system;
AssetSystem& System() { return *g_system; }

// Where the packaged files are: the installation's, the same for every game in the process
// (set once at start-up, before any game loads).
std::string& Root() {
    static std::string root = PackagedAssetDir();
    return root;
}

}  // namespace

bool Assets::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != path.npos) return false;
    if (path.find('\0') != path.npos) return false;   // would cut the file name short
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == path.npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<AssetLoad> Assets::LoadAsync(std::string_view path) {
    AssetSystem& s = System();
    auto job = std::make_shared<Job>();
    job->load = std::shared_ptr<AssetLoad>(new AssetLoad(std::string(path)));
    if (auto it = s.overrides.find(path); it != s.overrides.end()) {
        job->candidates.push_back(it->second.file);
        job->max_bytes = it->second.max_bytes;
    } else if (IsSafePath(path)) {
        for (const char* ext : kExtensions) job->candidates.push_back(Root() + "/" + std::string(path) + ext);
    }
    s.pending.push_back(job);
    if (job->candidates.empty()) {
        job->b_done = true;   // nothing to read; still completes in a later frame, in order
    } else {
        s.Submit(job);
    }
    return job->load;
}

void Assets::SetRoot(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    Root() = std::move(dir);
}

void Assets::SetOverride(std::string path, std::string file, std::size_t max_bytes) {
    System().overrides[std::move(path)] = {std::move(file), max_bytes};
}

void Assets::ClearOverrides() { System().overrides.clear(); }

const Assets::OverrideMap& Assets::Overrides() { return System().overrides; }

void Assets::Poll() {
    AssetSystem& s = System();
#ifdef SPEAR_WEB
    s.AnswerWaiting();
#endif
    // Everything pending was requested before this call, i.e. in an earlier frame.
    while (!s.pending.empty()) {
        Job& job = *s.pending.front();
#ifdef SPEAR_WEB
        if (!job.b_done) break;   // the fetch is still out; later loads wait behind it
#else
        s.WaitDone(job);
#endif
        job.load->asset_ = std::move(job.result);
        job.load->b_ready_ = true;
        s.pending.pop_front();
    }
}

int Assets::PendingCount() { return static_cast<int>(System().pending.size()); }

bool Assets::Fetching() {
#ifdef SPEAR_WEB
    AssetSystem& s = System();
    s.AnswerWaiting();
    for (const auto& job : s.pending)
        if (!job->b_done) return true;
#endif
    return false;
}

}  // namespace engine
