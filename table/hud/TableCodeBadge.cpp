#include "table/hud/TableCodeBadge.h"

#include "engine/LayoutBinding.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MenuTexts.h"
#include "menu/MyUtilities.h"
#include "menu/ShareSheet.h"
#include "server_link/NetworkManager.h"

void TableCodeBadge::awake() {
    engine::layout::onButton(*this, CODE, [this] { share(); });
    code_ = engine::layout::nodeAt(*this, CODE);
    text_ = code_ ? code_->get<engine::Text>() : nullptr;
    toast_ = node().find(TOAST);
    if (toast_) toast_->setActive(false);
}

void TableCodeBadge::update(float /*deltaTime*/) {
    const NetworkManager* network = NetworkManager::Instance;
    const auto* table = network && network->proxyManager.roomProxy.tableInfo ? &*network->proxyManager.roomProxy.tableInfo : nullptr;
    showCode(table && table->is_private ? std::optional<int>(table->lobby_code) : std::nullopt);
}

void TableCodeBadge::showCode(std::optional<int> code) {
    if (drawn_ && code == shown_) return;
    drawn_ = true;
    shown_ = code;
    engine::layout::show(code_, code.has_value());
    if (text_) menu::show(*text_, code ? menu::text("table_code", menu::isolated(std::to_string(*code))) : "");
    if (!code && toast_) toast_->setActive(false);
}

void TableCodeBadge::share() {
    if (!shown_) return;
    ShareSheet sheet(engine(), toast_);
    MyUtilities::shareCode(std::to_string(*shown_), shareNote, sheet);
}
