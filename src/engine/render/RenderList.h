#pragma once
// The enabled instances of a drawable component type in one game, kept in a flat list the
// renderer walks each frame. Entries join when enabled and leave when disabled or destroyed (a
// scene torn down without hooks still runs the destructors), with O(1) removal. The list is
// the item's own game context's; Items() reads the current one.
#include <vector>

#include "engine/scene/GameContext.h"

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

    static const std::vector<T*>& Items() { return *storage_; }

    static void Add(T* item, Entry& entry) {
        if (entry.index_ >= 0) return;
        auto& items = storage_.In(item->Context());
        entry.index_ = static_cast<int>(items.size());
        items.push_back(item);
    }

    static void Remove(T* item, Entry& entry) {
        if (entry.index_ < 0) return;
        auto& items = storage_.In(item->Context());
        T* last = items.back();
        items[static_cast<std::size_t>(entry.index_)] = last;
        EntryOf(last).index_ = entry.index_;
        items.pop_back();
        entry.index_ = -1;
    }

private:
    static inline const ContextLocal<std::vector<T*>> storage_;
    static Entry& EntryOf(T* item) { return item->render_entry_; }
};

}  // namespace engine
