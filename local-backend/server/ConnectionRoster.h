#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

namespace lb {

// The open connections of one listener, and which of them wait idle for a
// request, in the order they began to, so that at the connection cap the
// one idle longest can be closed to make room for a newcomer. Used on the
// listener's loop thread only.
class ConnectionRoster {
public:
    using Id = std::uint64_t;

    Id join();
    // A connection closed to make room has already left.
    void leave(Id id);
    // From now until busy(), close() may be called to end the connection.
    void idle(Id id, std::function<void()> close);
    void busy(Id id);
    // Closes the connection idle longest, which leaves at once; false when
    // none is idle.
    bool closeLongestIdle();
    int size() const { return int(members_.size()); }

private:
    struct Member {
        std::function<void()> close;
        std::list<Id>::iterator inIdle;
        bool idle = false;
    };

    std::unordered_map<Id, Member> members_;
    std::list<Id> idle_; // longest idle first
    Id next_ = 1;
};

} // namespace lb
