/*
 * Keeps a process-wide table from ids to CPU-side images, guarded by one mutex. Create and
 * CreatePainted build an image outside the lock, then Register files it under a fresh id. Update
 * and Find go through Lookup, and Find runs a painter that is still waiting. Destroy drops the
 * entry and queues its GL name for the renderer.
 */
#include "engine/render/Texture.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Images are the process's (made once, shared by every game that shows them); a game on any
// thread may create one, so the table takes a lock. Only drawing (one window) reads pixels.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::uint32_t, std::unique_ptr<TextureData>> textures;
    std::uint32_t next_id = 1;
    std::vector<std::uint32_t> gl_deletes;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

// The checks come before any write, so a refused update leaves the old image whole. The sizes
// widen before multiplying, which keeps large products out of int; 2 by 3 pixels copy 24 bytes.
bool Fill(TextureData& t, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    t.width = width;
    t.height = height;
    t.rgba.assign(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    t.paint = nullptr;   // given pixels replace any still to be painted
    ++t.version;
    return true;
}

// The lock covers only the search. The pointer stays valid when the table grows, since each entry
// owns its data through a unique_ptr, and ends with Destroy.
TextureData* Lookup(std::uint32_t id) {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.textures.find(id);
    return it == r.textures.end() ? nullptr : it->second.get();
}

std::uint32_t Register(std::unique_ptr<TextureData> data) {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const std::uint32_t id = r.next_id++;
    r.textures.emplace(id, std::move(data));
    return id;
}

}  // namespace

std::uint32_t Texture::Create(int width, int height, const std::uint8_t* rgba, bool smooth) {
    auto data = std::make_unique<TextureData>();
    data->b_smooth = smooth;
    if (!Fill(*data, width, height, rgba)) return 0;
    return Register(std::move(data));
}

std::uint32_t Texture::CreatePainted(int width, int height, std::function<void(std::uint8_t* rgba)> paint,
                                     bool smooth) {
    if (width <= 0 || height <= 0 || !paint) return 0;
    auto data = std::make_unique<TextureData>();
    data->b_smooth = smooth;
    data->width = width;
    data->height = height;
    data->paint = std::move(paint);
    data->version = 1;
    return Register(std::move(data));
}

bool Texture::Update(std::uint32_t id, int width, int height, const std::uint8_t* rgba) {
    TextureData* t = Lookup(id);   // not painted first: the new pixels replace the painting
    return t && Fill(*t, width, height, rgba);
}

void Texture::Destroy(std::uint32_t id) {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.textures.find(id);
    if (it == r.textures.end()) return;
    // Name 0 means no GL texture was made, so there is nothing to queue.
    if (it->second->gl_name) r.gl_deletes.push_back(it->second->gl_name);
    r.textures.erase(it);
}

TextureData* Texture::Find(std::uint32_t id) {
    TextureData* found = Lookup(id);
    if (!found) return nullptr;
    TextureData& t = *found;
    if (t.paint) {
        t.rgba.assign(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4, 0);
        // Moved out and nulled before the call, so a nested Find of this id does not start the
        // painter again.
        const auto paint = std::move(t.paint);
        t.paint = nullptr;
        paint(t.rgba.data());
    }
    return &t;
}

std::vector<std::uint32_t>& Texture::PendingGlDeletes() { return GetRegistry().gl_deletes; }

}  // namespace engine
