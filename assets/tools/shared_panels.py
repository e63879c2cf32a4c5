"""The player profile, the friends screen, the media settings, the camera question and the log viewer,
for every layout that shows them.

Their components find these elements by name (table/hud/ProfilePanel.h, social/FriendsManager.h,
social/FriendRow.h, table/hud/SettingsPanel.h, video/PermissionPanel.h, diagnostics/LogsPanel.h).
"""
from layoutkit import CREAM, DARK, GOLD, WHITE, button, close_button, hidden, node, panel, text

GREEN, RED = "#3a9d4f", "#b3412e"


def profile_panel():
    return panel("ProfilePanel", (760, 720), "@player_profile_title", [
        node("ProfileImage", (-220, -150), (200, 200), image={"sprite": "avatars/Default.svg"}, rawImage={}),
        node("NameText", (120, -200), (420, 60), text=text("", 40, WHITE, True, align="left")),
        node("LevelText", (120, -140), (420, 50), text=text("", 30, CREAM, align="left")),
        node("BalanceText", (120, -85), (420, 50), text=text("", 34, GOLD, True, align="left")),
        node("AudioLabel", (-110, 20), (360, 60), text=text("@profile_mute", 32, align="left")),
        node("AudioToggle", (200, 20), (120, 56), toggle={}),
        hidden(button("AddFriendButton", (0, 120), "@profile_add_friend", (460, 80))),
        hidden(button("AcceptFriendButton", (0, 120), "@profile_accept_friend", (460, 80), color=GREEN,
                      label_color=WHITE)),
        hidden(node("RequestSubmitedButton", (0, 120), (460, 80), image={"color": "#ffffff30"},
                    text=text("@profile_request_sent", 34, CREAM))),
        button("ShowReportButton", (0, 230), "@profile_report", (460, 80), color=RED, label_color=WHITE),
        hidden(node("ReportNotice", (0, 315), (700, 80), text=text("", 24, GOLD))),
        close_button((320, -300)),
        # A modal: the panel sits at the window's centre, so this dims the whole window behind an
        # opaque dialog and takes every press outside it.
        hidden(node("ReportPanel", size=(1920, 1080), image={"color": "#000000c0"}, children=[
            node("Dialog", size=(740, 340), image={"color": "#262626"}, children=[
                node("Edge", (0, -166), (740, 8), image={"color": RED})]),
            node("ReportText", (0, -55), (660, 150), text=text("@report_question", 32, CREAM)),
            button("ReportButton", (-150, 90), "@profile_report", (260, 80), color=RED, label_color=WHITE),
            button("CancelButton", (150, 90), "@profile_cancel", (260, 80)),
            hidden(button("OkButton", (0, 90), "@table_confirm", (260, 80))),
        ])),
    ])


def answer_button(name, position, label, color):
    """Accept or decline, side by side in a row: a smaller label than a panel's buttons."""
    return node(name, position, (160, 70), image={"color": color}, button={}, text=text(label, 30, WHITE, True))


def friend_row():
    return {
        "name": "RowTemplate", "template": True, "position": [0, -225], "size": [860, 110], "image": {"color": "#ffffff14"},
        "mirror": True,
        "children": [
            node("AvatarIcon", (-370, 0), (90, 90), image={"sprite": "avatars/Default.svg"}, rawImage={}),
            node("DisplayNameText", (-110, -18), (400, 50), text=text("", 34, WHITE, True, align="left")),
            node("StatusText", (-110, 26), (400, 40), text=text("", 26, GREEN, align="left")),
            hidden(node("OnlineIcon", (-335, 35), (22, 22), image={"color": GREEN})),
            hidden(node("PendingPanel", (262, 0), children=[
                answer_button("AcceptButton", (-84, 0), "@friends_accept", GREEN),
                answer_button("DeclineButton", (84, 0), "@friends_decline", RED),
            ])),
            hidden(node("FriendsPanel", (300, 0), children=[
                hidden(button("JoinButton", (0, 0), "@friends_join", (200, 70), color=GREEN, label_color=WHITE)),
                hidden(node("InviteToggle", (40, 0), (120, 56), toggle={})),
            ])),
        ],
    }


def scroll_buttons(area_position, area_size):
    """Up and down at the right edge of a list's area, shown while there is more that way."""
    x, y = area_position
    w, h = area_size
    return [
        hidden(button("ScrollUpButton", (x + w / 2 - 30, y - h / 2 + 35), "\u25b2", (56, 64), color="#ffffff30",
                      label_color=WHITE)),
        hidden(button("ScrollDownButton", (x + w / 2 - 30, y + h / 2 - 35), "\u25bc", (56, 64), color="#ffffff30",
                      label_color=WHITE)),
    ]


def tab(name, position, label, notification=False):
    """A tab (a CustomToggle): a button whose check mark underlines the label while it is chosen."""
    children = [hidden(node("CheckMark", (0, 34), (280, 8), image={"color": GOLD})),
                node("Label", size=(280, 60), text=text(label, 36, WHITE, True))]
    if notification:
        children.append(hidden(node("NotificationIcon", (150, -26), (28, 28), image={"color": RED})))
    return node(name, position, (300, 76), image={"color": "#ffffff14"}, button={}, mirror=True, children=children)


def friends_panel():
    return panel("FriendsPanel", (960, 900), "@friends_title", [
        tab("FriendsTab", (-170, -330), "@friends_tab_friends"),
        tab("RequestsTab", (170, -330), "@friends_tab_requests", notification=True),
        node("List", (0, 10), (880, 560), children=[friend_row()]),
        hidden(node("EmptyState", (0, 10), (880, 560), children=[
            node("Text", (0, -70), (780, 160), text=text("", 32, CREAM)),
            hidden(button("OpenTableButton", (0, 90), "@friends_empty_invite", (440, 84), color=GREEN,
                          label_color=WHITE)),
        ])),
        *scroll_buttons((0, 10), (960, 560)),
        hidden(button("InviteButton", (-220, 370), "@friends_invite", (380, 80))),
        button("ShareButton", (220, 370), "@menu_share", (380, 80)),
        hidden(node("ShareToast", (0, 300), (600, 50), text=text("@menu_share_done", 28, GOLD))),
        close_button((420, -410)),
    ])


def logs_panel():
    return panel("LogsPanel", (1400, 900), "@logs_title", [
        node("Lines", (0, -10), (1320, 660), children=[
            {"name": "Line", "template": True, "size": [1300, 110],
             "text": text("", 18, CREAM, align="left")},
        ]),
        *scroll_buttons((0, -10), (1400, 660)),
        button("CopyButton", (-320, 380), "@logs_copy", (280, 80)),
        button("ClearButton", (0, 380), "@logs_clear", (280, 80), color=RED, label_color=WHITE),
        button("CloseButton", (320, 380), "@logs_close", (280, 80), color="#000000", label_color=WHITE),
    ])


def switch_row(name, y, label, on=True):
    """A label and its switch, side by side."""
    return [node(name + "Label", (-110, y), (400, 60), text=text(label, 34, align="left")),
            node(name + "Toggle", (220, y), (120, 56), toggle={"isOn": on} if on else {})]


def settings_panel():
    return panel("SettingsPanel", (720, 520), "@settings_title", [
        *switch_row("Camera", -110, "@settings_camera"),
        *switch_row("Microphone", -10, "@settings_microphone"),
        *switch_row("Headphones", 90, "@settings_headphones"),
        node("Note", (0, 180), (640, 50), text=text("@settings_note", 24, CREAM)),
        close_button((300, -200)),
    ], "#141414")


def permission_panel():
    return panel("PermissionPanel", (860, 460), "@permission_title", [
        node("CameraIcon", (0, -80), (120, 80), image={"color": GOLD}, children=[
            node("Lens", size=(44, 44), image={"color": DARK})]),
        node("Text", (0, 30), (760, 110), text=text("@permission_text", 32, CREAM)),
        button("AllowButton", (0, 150), "@permission_allow", (320, 90), color=GREEN, label_color=WHITE),
        close_button((370, -170)),
    ], "#141414")
