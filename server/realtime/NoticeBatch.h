#pragma once
// One delivery's notifications, each user's in the order they were made. A table event goes to
// every player at the table with the same subject and body; the batch keeps that text once, so
// its envelope text is written once and shared rather than once per player. Notices and
// receivers are found by hash, so a batch of many tables costs what its notices cost.

#include <cstddef>
#include <string>
#include <unordered_map>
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
        std::string userId;
        std::vector<std::size_t> notices;  // into notices(), in order
    };

    void add(std::string userId, std::string subject, std::string content, int code = 0);

    [[nodiscard]] bool empty() const { return receivers_.empty(); }
    [[nodiscard]] const std::vector<Notice>& notices() const { return notices_; }
    [[nodiscard]] const std::vector<Receiver>& receivers() const { return receivers_; }

private:
    std::vector<Notice> notices_;
    std::vector<Receiver> receivers_;
    // Hash of the text -> index; the vectors hold the text, so nothing is copied for the key.
    std::unordered_multimap<std::size_t, std::size_t> noticeAt_;
    std::unordered_multimap<std::size_t, std::size_t> receiverAt_;
};

}  // namespace server
