/*
 * Builds the main menu on a loaded layout. MainMenuManager is added to the root node first, and
 * each helper then adds one panel's component, points it at the child nodes it shows, and returns
 * it for the manager to keep. Control runs the other way: button clicks and panel callbacks call
 * the manager, which holds the pointers to the panels. The components live on the scene's nodes,
 * so these plain pointers and the references captured by the callbacks are good only as long as
 * the scene.
 */
#include "app/scenes/MainMenuSceneWiring.h"

#include "app/scenes/ButtonWiring.h"
#include "app/scenes/RewardsWiring.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "localization/LanguagePanel.h"
#include "localization/LanguageRow.h"
#include "menu/EnterCodePanel.h"
#include "menu/GenderSelectionPanel.h"
#include "menu/MainMenuHUD.h"
#include "menu/MainMenuManager.h"
#include "menu/MainMenuProfilePanel.h"
#include "menu/MenuMessage.h"
#include "menu/NotificationPanel.h"
#include "social/FriendsManager.h"
#include "social/FriendsPanel.h"
#include "diagnostics/LogsPanel.h"
#include "video/PermissionPanel.h"
#include "video/VideoBackground.h"

namespace app {

namespace {

// The painter is shared with the profile panel. The notification badge is not set here, since it
// sits outside the header; wireMainMenuScene adds it afterwards.
MainMenuHUD& wireHeader(engine::Node& header, std::shared_ptr<const engine::AvatarPainter> avatars) {
    auto& hud = header.add<MainMenuHUD>();
    hud.profileImage = &header.child("ProfileButton/ProfileImage").require<engine::RawImage>();
    hud.levelFillBar = &header.child("LevelBar/Fill").require<engine::Image>();
    hud.levelText = &header.child("LevelText").require<engine::Text>();
    hud.nameText = &header.child("NameText").require<engine::Text>();
    hud.coinsText = &header.child("CoinsText").require<engine::Text>();
    // Only the node is kept. Its RewardPanel component is added later by wireRewards.
    hud.rewardPanel = &header.child("RewardPanel");
    hud.avatars = avatars;
    return hud;
}

NotificationPanel& wireNotification(engine::Node& node) {
    auto& panel = node.add<NotificationPanel>();
    panel.profilePic = &node.child("ProfilePic").require<engine::RawImage>();
    panel.titleText = &node.child("TitleText").require<engine::Text>();
    panel.subTitleText = &node.child("SubTitleText").require<engine::Text>();
    // One picture for each child of "Players", in layout order. The layout therefore sets how many
    // players can be shown, and a child without a RawImage makes the wiring throw.
    for (const auto& player : node.child("Players").children()) panel.players.push_back(&player->require<engine::RawImage>());
    return panel;
}

MainMenuProfilePanel& wireProfile(engine::Node& node, const Settings& settings,
                                  std::shared_ptr<const engine::AvatarPainter> avatars) {
    auto& panel = node.add<MainMenuProfilePanel>();
    panel.avatarPicture = &node.child("AvatarPicture").require<engine::RawImage>();
    panel.nameText = &node.child("NameText").require<engine::Text>();
    panel.balanceText = &node.child("BalanceText").require<engine::Text>();
    panel.levelText = &node.child("LevelText").require<engine::Text>();
    panel.genderIcon = &node.child("GenderIcon").require<engine::Image>();
    panel.female = settings.assets.table.pictures.female;
    panel.male = settings.assets.table.pictures.male;
    panel.genderText = &node.child("GenderText").require<engine::Text>();
    // The child's name comes from the panel's own constant, so the layout must use that same name.
    panel.connectToFacebookButton = &node.child(MainMenuProfilePanel::CONNECT_BUTTON);
    panel.idText = &node.child("IdText").require<engine::Text>();
    panel.avatars = avatars;
    return panel;
}

LanguagePanel& wireLanguage(engine::Node& node) {
    auto& panel = node.add<LanguagePanel>();
    panel.rowTemplate = &node.child("RowTemplate");
    panel.rowsParent = &node.child("Rows");
    // Must come after the template and the parent are set, and before the loop below, which places
    // the rows it made.
    panel.createRows();
    // Rows stand 110 apart, starting at -60: row 0 is at -60, row 1 at 50, row 2 at 160. The index
    // is cast first so that the sum is done in floats.
    for (std::size_t i = 0; i < panel.rows.size(); ++i)
        panel.rows[i]->node().position = {0, -60.0f + 110.0f * static_cast<float>(i)};
    onClick(node, "ConfirmButton", [&panel] { panel.confirm(); });
    onClick(node, "CloseButton", [&panel] { panel.hide(); });
    return panel;
}

// The friends screen of the menu: a join that the backend refuses is told like a code typed in,
// and invitations that need a new table wait for it with the menu's other work.
void wireFriends(engine::Node& node, MainMenuManager& menu, const Settings& settings) {
    auto& friends = QuorvexUtilities::Friends::addFriendsScreen(node, settings.product.shareNote);
    friends.joinTable = [&menu](const std::string& code) { menu.joinRoomWithCode(code); };
    // The work is appended to a list, so several invitations can wait for the same new table
    // without replacing one another.
    friends.queueAfterNewTable = [&menu](std::function<void()> work) { menu.createRoomCallback.push_back(std::move(work)); };
    // Subscribed under the menu, not the friends node, because the menu is the object the handler
    // uses.
    friends.onRequestAnswered.subscribe(&menu, [&menu] { menu.refreshPendingCount(); });
    menu.friendsPanel = &node;
}

// The permission panel and the video background refer to each other, so both nodes are looked up
// before either link is made.
void wireCamera(MainMenuManager& menu, engine::Node& root, std::shared_ptr<CameraSource> cameras) {
    auto& permission = root.child("PermissionPanel").add<PermissionPanel>();
    engine::Node& background = root.child("VideoBackground");
    // The panel gets the background's node, whereas the VideoBackground below gets the panel's
    // component.
    permission.videoBackground = &background;
    auto& video = background.add<VideoBackground>();
    video.bgImg = &background.child("BgImg").require<engine::RawImage>();
    video.bgImgIOS = &background.child("BgImgIOS").require<engine::RawImage>();
    video.permissionPanel = &permission;
    // May be null; the pointer is handed on as it is.
    video.cameras = std::move(cameras);
    menu.permissionPanel = &permission;
    menu.videoBackground = &background;
    onClick(root, "CameraButton", [&menu] { menu.cameraPermissionCheck(); });
}

}  // namespace

MainMenuManager& wireMainMenuScene(engine::Scene& scene, const Settings& settings,
                                   std::shared_ptr<std::optional<std::string>> joinCode,
                                   std::shared_ptr<CameraSource> cameras) {
    engine::Node& root = *scene.find("MainMenu");
    // Added before anything else, as the helpers below capture this reference in their callbacks.
    // The game scene's name is its only setting given at construction.
    auto& menu = root.add<MainMenuManager>(MainMenuManager::Settings{settings.scenes.game});
    // Moves just this copy of the pointer. The optional behind it is still shared with the scene
    // context, so a code that has been taken does not come back when the menu is loaded again.
    menu.joinOnStart = std::move(joinCode);
    // One painter serves both the header and the profile panel.
    const auto avatars = avatarPainter(settings.assets);
    menu.mainMenuHUD = &wireHeader(root.child("Header"), avatars);
    menu.enterCodePanel = &root.child("EnterCodePanel").add<EnterCodePanel>();
    menu.enterCodePanel->input = &root.child("EnterCodePanel/Input").require<engine::InputField>();
    menu.notificationPanel = &wireNotification(root.child("NotificationPanel"));
    menu.profilePanel = &wireProfile(root.child("ProfilePanel"), settings, avatars);
    menu.genderPanel = &root.child("GenderPanel").add<GenderSelectionPanel>();
    menu.languagePanel = &wireLanguage(root.child("LanguagePanel"));
    menu.message = &root.child("Message").add<MenuMessage>();
    // Needs mainMenuHUD, so it can't move above the wireHeader call.
    menu.mainMenuHUD->notification = &root.child("FriendsButton/Notification");
    menu.mainMenuHUD->notificationCount = &root.child("FriendsButton/Notification/Count").require<engine::Text>();
    wireFriends(root.child("FriendsPanel"), menu, settings);
    menu.logsPanel = &root.child("LogsPanel");
    // The manager holds only the node for the logs, so the component is added here without keeping
    // a reference.
    menu.logsPanel->add<LogsPanel>();
    menu.logsButton = &root.child("Header/LogsButton");
    wireCamera(menu, root, std::move(cameras));
    // Adds components inside the header as well, subscribes to the menu's reward events and sets
    // menu.wheelPanel.
    wireRewards(root, menu, settings);

    // These handlers are subscribed under the root node, which also holds the menu they capture by
    // reference, so neither is meant to outlive the other.
    onClick(root, "Tables/PublicButton", [&menu] { menu.findPublicRoom(); });
    onClick(root, "Tables/PrivateButton", [&menu] { menu.findPrivateRoom(); });
    onClick(root, "Tables/CodeButton", [&menu] { menu.openEnterCodePanel(); });
    onClick(root, "Header/ProfileButton", [&menu] { menu.openProfilePanel(); });
    // The same node that menu.logsButton points at; renaming it in the layout means changing both
    // paths.
    onClick(root, "Header/LogsButton", [&menu] { menu.showLogsPanel(); });
    onClick(root, "FriendsButton", [&menu] { menu.openFriendsPanel(); });
    return menu;
}

}  // namespace app
