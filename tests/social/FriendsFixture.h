/*
 * Puts the friends panel into the scene of an entered table for each test and supplies helpers
 * that speak for the backend. Setup loads the panel's nodes, wires a FriendsManager to them and
 * hands the panel to the display, whose friends button then opens it. Tests feed the screen by
 * answering recorded RPCs with JSON from person() and list(), and read the outcome from the
 * manager's rows, the panel's nodes or the payloads sent.
 */
#pragma once
// The friends screen as the table's layout lays it out, over the table's display and the fake
// backend: the panel comes from assets/layouts/Game.json and is wired as the scenes wire it.

#include "social/FriendRow.h"
#include "social/FriendsManager.h"
#include "social/FriendsPanel.h"
#include "engine/Layout.h"
#include "tests/social/LayoutPiece.h"
#include "tests/table/hud/HudFixture.h"

namespace socialtest {

using QuorvexUtilities::Friends::FriendRow;
using QuorvexUtilities::Friends::FriendsManager;

class FriendsFixture : public hudtest::HudFixture {
protected:
    FriendsManager* manager = nullptr;
    engine::Node* panel = nullptr;

    void SetUp() override {
        HudFixture::SetUp();
        enterTable();
        const auto piece = layoutPiece(std::filesystem::path(ZEMBRIK_TEST_ASSETS_DIR) / "layouts/Game.json", "FriendsPanel");
        // layoutPiece returns an empty string when the layout has no such node, so setup stops
        // here instead of loading an empty text.
        ASSERT_FALSE(piece.empty());
        engine::loadLayoutText(e.activeScene(), piece, "FriendsPanel");
        panel = e.activeScene().find("FriendsPanel");
        ASSERT_NE(panel, nullptr);
        manager = &QuorvexUtilities::Friends::addFriendsScreen(*panel, hudtest::SHARE_NOTE);
        hud->friendsPanel = panel;
    }

    // The lobby_id stays "lobby-1" whatever the code is, so a test that expects "4521" in a
    // payload proves that the code was used.
    void sitAtTable(int code) {
        network->proxyManager.roomProxy.awaitTable();  // as a join would
        notify("lobby-players", R"({"list_players":[],"lobby_code":)" + std::to_string(code) +
                                    R"(,"lobby_id":"lobby-1","max_bet":100,"min_bet":10})");
    }
    // Answers the latest RPC.
    void answerLast(const std::string& payload) { answer(backend->rpcs.size() - 1, payload); }

    // A lobbyCode of 0 stands for a friend at no table. The id goes into the JSON unescaped, so
    // keep it free of quotes and backslashes.
    static std::string person(const std::string& id, bool online = false, int lobbyCode = 0) {
        return R"({"_id":")" + id + R"(","display_name":"Name )" + id + R"(","online":)" + (online ? "true" : "false") +
               R"(,"table_info":{"lobby_code":)" + std::to_string(lobbyCode) + "}}";
    }
    // Takes finished JSON objects and joins them as they are. State 0 marks a friends list and 2 a
    // list of requests, the same numbers the screen sends when it asks.
    static std::string list(const std::vector<std::string>& people, int state = 0) {
        std::string out = R"({"friends":[)";
        for (std::size_t i = 0; i < people.size(); ++i) out += (i ? "," : "") + people[i];
        return out + R"(],"next":false,"state":)" + std::to_string(state) + "}";
    }

    [[nodiscard]] engine::Node& at(const std::string& path) const { return panel->child(path); }
    [[nodiscard]] QuorvexUtilities::CustomToggle& tab(const char* name) const {
        return at(name).require<QuorvexUtilities::CustomToggle>();
    }
    engine::Node& row(std::size_t i) const { return manager->rows.at(i)->node(); }
    [[nodiscard]] std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (auto* r : manager->rows) names.push_back(r->displayNameText->text);
        return names;
    }
    // Keeps the order of sending, but positions here are not those answer() takes, which count
    // RPCs of every id.
    [[nodiscard]] std::vector<std::string> rpcPayloads(const std::string& id) const {
        std::vector<std::string> out;
        for (const auto& r : backend->rpcs)
            if (r.id == id) out.push_back(r.payload);
        return out;
    }
};

}  // namespace socialtest
