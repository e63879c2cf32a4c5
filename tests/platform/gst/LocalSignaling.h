/*
 * Connects several calls in one process by passing their signalling messages through a queue of
 * tasks. A call gets its link from the connector; what it sends is queued, parsed by receive on
 * the worker thread and handed to the addressee's handlers by deliver. mutex_ guards the queue and
 * the tables, while deliveryMutex_ is held as a handler runs, so that destroying a link can wait
 * for it. Where both are held, deliveryMutex_ is taken first. The hub must outlive its connectors
 * and links, which keep a plain reference to it.
 */
#pragma once
// The conference signalling of docs/backend-signaling.md in one process: listen, peers with who
// offers, relayed sdp/ice/text with "from", peer-left when a link goes. One thread delivers
// every message, as a socket's reader would. It keeps the ice candidates and the session
// descriptions it relayed.

#include "video/SignalingLink.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalSignaling {
public:
    // worker_ is the last member, so the queue and the mutexes exist before run uses them.
    LocalSignaling() : worker_([this] { run(); }) {}
    // Tasks already queued still run, since run returns only when stopping_ is set and the queue
    // is empty. Handlers may therefore be called until join returns.
    ~LocalSignaling() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    video::SignalingConnector connector() {
        return [this](const std::string&, video::SignalingHandlers handlers) -> std::unique_ptr<video::SignalingLink> {
            long long id = 0;
            {
                std::lock_guard lock(mutex_);
                id = nextId_++;
                listeners_[id] = Listener{std::move(handlers), {}, false};
            }
            // The listener must be in the table first, or deliver would not find it. The handler
            // may run before the caller has received its link.
            post([this, id] { deliver(id, [](video::SignalingHandlers& h) { if (h.opened) h.opened(); }); });
            return std::make_unique<Link>(*this, id);
        };
    }

    // Closes a listener's socket from the server's side.
    void drop(long long id) {
        post([this, id] { leave(id, "closed by the server"); });
    }

    std::vector<std::string> candidates() {
        std::lock_guard lock(mutex_);
        return candidates_;
    }

    // The id the next listener gets.
    long long nextListener() {
        std::lock_guard lock(mutex_);
        return nextId_;
    }

    struct Description {
        long long from;
        std::string type;  // "offer" or "answer"
        std::string sdp;
    };
    std::vector<Description> descriptions() {
        std::lock_guard lock(mutex_);
        return descriptions_;
    }

private:
    using json = nlohmann::json;
    struct Listener {
        video::SignalingHandlers handlers;
        std::string address;
        bool listening;
    };
    class Link : public video::SignalingLink {
    public:
        Link(LocalSignaling& hub, long long id) : hub_(hub), id_(id) {}
        // Once this returns, no handler of this listener runs again: the lock waits for a delivery
        // in progress, and the id in gone_ stops later ones. A handler must not destroy a link
        // itself, as deliver holds the same non-recursive mutex around the call.
        ~Link() override {
            std::lock_guard delivering(hub_.deliveryMutex_);
            hub_.post([&hub = hub_, id = id_] { hub.leave(id, {}); });
            std::lock_guard lock(hub_.mutex_);
            hub_.gone_.push_back(id_);
        }
        void send(std::string text) override {
            hub_.post([&hub = hub_, id = id_, text = std::move(text)] { hub.receive(id, text); });
        }

    private:
        LocalSignaling& hub_;
        long long id_;
    };

    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_all();
    }

    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    // Calls the listener's handler unless its link has gone.
    void deliver(long long id, const std::function<void(video::SignalingHandlers&)>& call) {
        std::lock_guard delivering(deliveryMutex_);
        video::SignalingHandlers* handlers = nullptr;
        {
            std::lock_guard lock(mutex_);
            for (long long g : gone_)
                if (g == id) return;
            const auto found = listeners_.find(id);
            if (found == listeners_.end()) return;
            // The pointer stays valid after the unlock: a map keeps its elements in place when
            // others are added, and the only erase, in leave, runs on this same thread. Calling
            // without mutex_ lets a handler send, which locks it in post.
            handlers = &found->second.handlers;
        }
        call(*handlers);
    }

    void sendTo(long long id, const json& message) {
        const std::string text = message.dump();
        deliver(id, [&](video::SignalingHandlers& h) { h.message(text); });
    }

    // If 1 listens at an address and 2 then sends listen for it, 2 hears listening and peer 1 with
    // offer true, and 1 hears peer 2 with offer false: the newcomer offers. Other types go to the
    // listener named in "to", and deliver drops them if it has left. Text that is not JSON or
    // lacks a needed field throws, and nothing on the worker catches it.
    void receive(long long from, const std::string& text) {
        const json message = json::parse(text);
        const std::string type = message.at("type");
        std::vector<long long> others;
        std::string address;
        {
            std::lock_guard lock(mutex_);
            const auto self = listeners_.find(from);
            if (self == listeners_.end()) return;
            if (type == "listen") {
                self->second.address = message.at("address");
                self->second.listening = true;
            }
            address = self->second.address;
            for (const auto& [id, l] : listeners_)
                if (id != from && l.listening && l.address == address) others.push_back(id);
            if (type == "ice") candidates_.push_back(message.at("candidate"));
            if (type == "sdp") descriptions_.push_back({from, message.at("sdp_type"), message.at("sdp")});
        }
        if (type == "listen") {
            sendTo(from, {{"type", "listening"}, {"address", address}, {"connection_id", from}});
            for (long long id : others) sendTo(from, {{"type", "peer"}, {"connection_id", id}, {"offer", true}});
            for (long long id : others) sendTo(id, {{"type", "peer"}, {"connection_id", from}, {"offer", false}});
            return;
        }
        json relayed = message;
        const long long to = relayed.at("to");
        relayed.erase("to");
        relayed["from"] = from;
        sendTo(to, relayed);
    }

    // A second call for the same id finds no listener and returns, so a drop followed by the
    // link's destruction announces peer-left once.
    void leave(long long id, const std::string& why) {
        std::vector<long long> others;
        video::SignalingHandlers handlers;
        {
            std::lock_guard lock(mutex_);
            const auto found = listeners_.find(id);
            if (found == listeners_.end()) return;
            for (const auto& [other, l] : listeners_)
                if (other != id && l.listening && l.address == found->second.address) others.push_back(other);
            handlers = found->second.handlers;
        }
        // Comes before the erase, because deliver looks the handlers up in the table.
        if (!why.empty()) deliver(id, [&](video::SignalingHandlers& h) { h.closed(why); });
        {
            std::lock_guard lock(mutex_);
            listeners_.erase(id);
        }
        for (long long other : others) sendTo(other, {{"type", "peer-left"}, {"connection_id", id}});
    }

    std::mutex mutex_;
    std::mutex deliveryMutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::map<long long, Listener> listeners_;
    std::vector<long long> gone_;
    std::vector<std::string> candidates_;
    std::vector<Description> descriptions_;
    long long nextId_ = 1;
    bool stopping_ = false;
    std::thread worker_;
};
