#pragma once
// The enabled instances of a drawable component type, kept in a flat list the renderer walks
// each frame. Entries join when enabled and leave when disabled or destroyed (a scene torn
// down without hooks still runs the destructors), with O(1) removal.
#include <vector>

namespace engine {

template <class T>
class RenderList {
public:
    // Per-instance position in the list; a copy (a clone) starts outside it.
    class Entry {
    public:
        Entry() = default;
        Entry(const Entry&) {}
        Entry& operator=(const Entry&) { return *this; }
        bool Listed() const { return index_ >= 0; }

    private:
        friend class RenderList;
        int index_ = -1;
    };

    static const std::vector<T*>& Items() { return Storage(); }

    static void Add(T* item, Entry& entry) {
        if (entry.index_ >= 0) return;
        auto& items = Storage();
        entry.index_ = static_cast<int>(items.size());
        items.push_back(item);
    }

    static void Remove(Entry& entry) {
        if (entry.index_ < 0) return;
        auto& items = Storage();
        T* last = items.back();
        items[static_cast<std::size_t>(entry.index_)] = last;
        EntryOf(last).index_ = entry.index_;
        items.pop_back();
        entry.index_ = -1;
    }

private:
    static std::vector<T*>& Storage() {
        static std::vector<T*> items;
        return items;
    }
    static Entry& EntryOf(T* item) { return item->render_entry_; }
};

}  // namespace engine
