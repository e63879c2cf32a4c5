#!/usr/bin/env python3
"""Writes assets/layouts/Onboarding.json (the sign-in screen) and assets/layouts/MainMenu.json
(the main menu, its header and its panels), in the look of the table's layout.

A label written "@id" shows the text of that id in the current language (assets/localization/).
Run from anywhere: python3 assets/tools/make_menu_layout.py
"""
from layoutkit import CREAM, DARK, GOLD, WHITE, button, hidden, node, panel, screen, text, write
from shared_panels import friends_panel, logs_panel, permission_panel
from reward_panels import daily_reward_panel, reward_panel, wheel_panel

BACKGROUND = "#0d2416"
RED, BLUE, GREEN, GREY = "#b3412e", "#3b5bb5", "#3a9d4f", "#2b2b2b"
PANEL = "#141414"  # opaque: the menu's tiles would show through


def close_button(panel_size):
    w, h = panel_size
    return button("CloseButton", (w / 2 - 50, -h / 2 + 50), "X", (70, 70), color="#000000", label_color=WHITE)


def picture(name, position, size, **extra):
    """A player's picture: the placeholder under the downloaded one."""
    return node(name, position, size, image={"sprite": "avatars/Default.svg"}, rawImage={}, **extra)


def tile(name, x, label, note, color):
    return node(name, (x, 120), (460, 330), image={"color": color}, button={}, children=[
        node("Label", (0, -50), (420, 90), text=text(label, 52, DARK, True)),
        node("Note", (0, 70), (400, 110), text=text(note, 28, DARK)),
    ])


onboarding = {
    "scene": "Onboarding",
    "canvas": [1920, 1080],
    "nodes": [
        screen("Onboarding", image={"color": BACKGROUND}, children=[
            node("Title", (0, -400), (1400, 160), text=text("zembrik", 120, CREAM, True)),
            node("Felt", (0, 90), (1300, 740), image={"sprite": "pictures/FeltPanel.svg"}),
            node("Welcome", (0, -170), (1200, 70), text=text("@onboarding_welcome", 40)),
            button("GuestButton", (0, 0), "@onboarding_guest", (620, 110)),
            button("FacebookButton", (0, 150), "@onboarding_facebook", (620, 110), color=BLUE, label_color=WHITE),
            button("GooglePlayButton", (0, 300), "@onboarding_google", (620, 110), color=GREEN, label_color=WHITE),
        ]),
    ],
}

# Across the top of any window; the player on the start side, the coins on the end side.
header = node("Header", (0, -470), (1920, 140), image={"color": "#000000b0"}, anchor=["stretch", "top"], bleed=True,
              mirror=True, children=[
    node("ProfileButton", (-860, 0), (120, 120), button={}, anchor="left",
         children=[picture("ProfileImage", (0, 0), (110, 110))]),
    node("LevelText", (-650, -25), (260, 50), text=text("", 30, CREAM, True, align="left"), anchor="left"),
    node("LevelBar", (-650, 28), (260, 22), image={"color": GREY}, anchor="left", mirror=True, children=[
        node("Fill", size=(260, 22), image={"color": GOLD, "fill": 0})]),
    node("NameText", (-110, 0), (720, 56), text=text("", 34, WHITE, True, align="left"), anchor="left"),
    reward_panel((700, 135)),
    node("CoinIcon", (520, 0), (80, 80), image={"sprite": "icons/CoinIcon.svg"}, anchor="right"),
    node("CoinsText", (680, 0), (220, 70), text=text("", 44, CREAM, True, align="left"), anchor="right"),
    hidden(button("LogsButton", (870, 0), "@mainmenu_logs", (130, 70), color="#000000a0", label_color=WHITE,
                  anchor="right")),
])

# The badge counts the friend requests that wait for an answer.
friends_button = node("FriendsButton", (0, 390), (420, 90), image={"color": "#000000a0"}, button={}, children=[
    node("Label", size=(400, 80), text=text("@table_friends", 40, WHITE, True)),
    hidden(node("Notification", (200, -40), (46, 46), image={"color": RED}, children=[
        node("Count", size=(46, 46), text=text("", 26, WHITE, True)),
    ])),
])

enter_code = (760, 460)
invite = (980, 600)
profile = (980, 760)
gender = (680, 480)
language = (680, 600)
message = (860, 360)

main_menu = {
    "scene": "MainMenu",
    "canvas": [1920, 1080],
    "nodes": [
        screen("MainMenu", image={"color": BACKGROUND}, children=[
            node("Felt", (0, 130), (1660, 700), image={"sprite": "pictures/FeltPanel.svg"}),
            # The camera's picture arrives turned a quarter turn; the surfaces turn it back.
            hidden(node("VideoBackground", size=(1920, 1080), anchor="fill", bleed=True, children=[
                hidden(node(n, size=(1080, 1920), rotation=-90, rawImage={}, anchor="fill"))
                for n in ("BgImg", "BgImgIOS")])),
            node("Title", (0, -305), (1400, 140), text=text("zembrik", 100, CREAM, True)),
            header,
            button("CameraButton", (-720, 430), "@mainmenu_camera", (220, 70), color="#000000a0", label_color=WHITE),
            node("Tables", mirror=True, children=[
                tile("PublicButton", -540, "@mainmenu_public", "@mainmenu_public_note", "#e0a526"),
                tile("PrivateButton", 0, "@mainmenu_private", "@mainmenu_private_note", "#6ec6ff"),
                tile("CodeButton", 540, "@mainmenu_code", "@mainmenu_code_note", "#9ccc65"),
            ]),
            friends_button,
            daily_reward_panel(),
            wheel_panel(),
            panel("EnterCodePanel", enter_code, "@mainmenu_code_title", [
                node("Input", (0, -20), (460, 90), image={"color": WHITE}, input={"placeholder": "123456"}),
                button("JoinButton", (0, 130), "@mainmenu_join", (300, 90)),
                close_button(enter_code),
            ], PANEL),
            friends_panel(),
            panel("NotificationPanel", invite, "@mainmenu_invite", [
                picture("ProfilePic", (-330, -40), (200, 200)),
                node("TitleText", (120, -90), (680, 120), text=text("", 32, CREAM, True)),
                node("SubTitleText", (120, 0), (640, 60), text=text("@mainmenu_invite_subtitle", 28)),
                node("Players", (120, 90), children=[
                    hidden(node(f"Player{i}", (-240 + 120 * i, 0), (96, 96), rawImage={})) for i in range(5)]),
                button("JoinButton", (-170, 220), "@mainmenu_join", (300, 90), color=GREEN, label_color=WHITE),
                button("DeclineButton", (170, 220), "@mainmenu_decline", (300, 90), color=RED, label_color=WHITE),
            ], PANEL),
            panel("ProfilePanel", profile, "@profile_title", [
                picture("AvatarPicture", (-290, -120), (220, 220)),
                node("NameText", (140, -210), (560, 60), text=text("", 40, CREAM, True, align="left")),
                node("IdText", (140, -150), (560, 50), text=text("", 20, align="left")),
                node("BalanceText", (140, -90), (560, 50), text=text("", 32, align="left")),
                node("LevelText", (140, -30), (560, 50), text=text("", 32, align="left")),
                node("GenderIcon", (-150, 70), (70, 70), image={"sprite": "marks/Female.svg"}),
                node("GenderText", (40, 70), (280, 60), text=text("", 32, align="left")),
                button("GenderButton", (300, 70), "@profile_change_gender", (280, 80)),
                button("LanguageButton", (-220, 190), "@profile_language", (400, 90)),
                button("ConnectToFacebookButton", (220, 190), "@profile_connect", (400, 90), color=BLUE,
                       label_color=WHITE),
                close_button(profile),
            ], PANEL),
            panel("GenderPanel", gender, "@gender_title", [
                node("FemaleLabel", (-90, -60), (300, 60), text=text("@profile_gender_female", 34, align="left")),
                node("FemaleToggle", (170, -60), (120, 56), toggle={}),
                node("MaleLabel", (-90, 40), (300, 60), text=text("@profile_gender_male", 34, align="left")),
                node("MaleToggle", (170, 40), (120, 56), toggle={}),
                button("SaveButton", (0, 160), "@gender_save", (280, 90)),
                close_button(gender),
            ], PANEL),
            panel("LanguagePanel", language, "@language_panel_title", [
                node("Rows", (0, -40)),
                {"name": "RowTemplate", "template": True, "size": [460, 90], "image": {"color": GREY}, "button": {},
                 "mirror": True,
                 "children": [
                     hidden(node("SelectedFrame", size=(480, 100), image={"color": GOLD + "80"})),
                     node("Label", size=(440, 80), text=text("", 40)),
                 ]},
                button("ConfirmButton", (0, 220), "@language_panel_confirm", (300, 90)),
                close_button(language),
            ], PANEL),
            logs_panel(),
            permission_panel(),
            hidden(node("Message", size=message, image={"color": PANEL}, children=[
                node("Text", (0, -50), (message[0] - 80, 180), text=text("", 34, CREAM)),
                button("OkButton", (0, 110), "@mainmenu_ok", (240, 90)),
            ])),
        ]),
    ],
}

write("Onboarding", onboarding, "make_menu_layout.py")
write("MainMenu", main_menu, "make_menu_layout.py")
