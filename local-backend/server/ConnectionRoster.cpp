/*
 * Tracks connections by increasing id, starting at 1. Idle ones are also kept in a list in the
 * order they went idle. Each member stores its list iterator, so leave() and busy() unlink it
 * without searching.
 */
#include "ConnectionRoster.h"

namespace lb {

ConnectionRoster::Id ConnectionRoster::join() {
    const Id id = next_++;
    members_.emplace(id, Member{});
    return id;
}

void ConnectionRoster::leave(Id id) {
    const auto it = members_.find(id);
    if (it == members_.end())
        return;
    if (it->second.idle)
        idle_.erase(it->second.inIdle);
    members_.erase(it);
}

// A second idle() without busy() in between is ignored, keeping the first position and close
// function.
void ConnectionRoster::idle(Id id, std::function<void()> close) {
    const auto it = members_.find(id);
    if (it == members_.end() || it->second.idle)
        return;
    it->second.close = std::move(close);
    it->second.inIdle = idle_.insert(idle_.end(), id);
    it->second.idle = true;
}

void ConnectionRoster::busy(Id id) {
    const auto it = members_.find(id);
    if (it == members_.end() || !it->second.idle)
        return;
    idle_.erase(it->second.inIdle);
    it->second.idle = false;
    it->second.close = nullptr;
}

// The member is erased before close runs, so a leave() made from inside close finds nothing and
// returns.
bool ConnectionRoster::closeLongestIdle() {
    if (idle_.empty())
        return false;
    const Id id = idle_.front();
    idle_.pop_front();
    const auto it = members_.find(id);
    const std::function<void()> close = std::move(it->second.close);
    members_.erase(it);
    close();
    return true;
}

} // namespace lb
