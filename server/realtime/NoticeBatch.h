#pragma once
// One delivery's notifications, each user's in the order they were made. A table event goes to
// every player at the table with the same subject and body; the batch keeps that text once, so
// its envelope text is written once and shared rather than once per player. Notices and
// receivers are found by hash, so a batch of many tables costs what its notices cost.

#include "server/core/UserKeys.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace server {

class NoticeBatch {
public:
    struct Notice {
        std::string subject;
        std::string content;  // JSON text
        int code = 0;
    };
    struct Receiver {
        UserKey user;
        std::vector<std::size_t> notices;  // into notices(), in order
    };

    void add(UserKey user, std::string subject, std::string content, int code = 0);

    [[nodiscard]] bool empty() const { return receivers_.empty(); }
    [[nodiscard]] const std::vector<Notice>& notices() const { return notices_; }
    [[nodiscard]] const std::vector<Receiver>& receivers() const { return receivers_; }

    // A slot of an index by hash, open addressed: `at` is the entry's place + 1, 0 when empty.
    struct Slot {
        std::size_t hash = 0;
        std::size_t at = 0;
    };

private:
    std::vector<Notice> notices_;
    std::vector<Receiver> receivers_;
    // Hash of the notice's text, or of the receiver's number -> place; the vectors hold the
    // text, so nothing is copied for the key, and no slot is a node of its own to allocate and free.
    std::vector<Slot> noticeAt_;
    std::vector<Slot> receiverAt_;
};

}  // namespace server
