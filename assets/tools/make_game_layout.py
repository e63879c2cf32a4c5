#!/usr/bin/env python3
"""Writes assets/layouts/Game.json, the table scene's layout.

The two seat templates share one shape at two sizes, so they are generated rather than
written twice by hand. A label written "@id" shows the text of that id in the current language
(assets/localization/). Run from anywhere: python3 assets/tools/make_game_layout.py
"""
from layoutkit import CREAM, DARK, GOLD, WHITE, button, close_button, hidden, node, panel, screen, text, write
from shared_panels import friends_panel, profile_panel, settings_panel


def seat(name, w, top):
    """A seat widget: picture, timer, marks, bet display, status line and face-down cards."""
    bet_y = w / 2 + 100 if top else -(w / 2 + 50)
    cards = [node(f"Card{i}", (-36 + 24 * i, 0), (60, 84), rotation=12 - 8 * i,
                  image={"sprite": "cards/Back.svg"}) for i in range(4)]
    return {
        "name": name, "template": True, "size": [w, w], "button": {},
        "children": [
            hidden(node("WinFrame", size=(w + 60, w + 60), image={"sprite": "marks/SeatGlow.svg"})),
            node("TimerFrame", size=(w + 36, w + 36), image={"sprite": "marks/SeatTimer.svg", "fill": 0, "fillMethod": "radial"}),
            node("ProfilePic", size=(w, w), image={"sprite": "avatars/Default.svg"}, rawImage={}),
            hidden(node("AndroidDisplayImage", size=(w, w), rawImage={})),
            hidden(node("IOSDisplayImage", size=(w, w), rawImage={})),
            node("Frame", size=(w + 20, w + 20), image={"sprite": "marks/SeatFrame.svg", "raycastTarget": False}),
            # Over the picture's lower edge, so the camera's picture does not hide who sits there.
            node("NamePlate", (0, w / 2 - 30), (w, 60), image={"color": "#000000a8"}, children=[
                node("NameText", (0, -13), (w - 12, 30), text=text("", 24, WHITE, True)),
                node("CoinsText", (0, 15), (w - 12, 26), text=text("", 22, GOLD, True)),
            ]),
            hidden(node("WinPanel", size=(w, 56), image={"color": "#e0a526"}, text=text("@table_win", 36, DARK, True))),
            hidden(node("DealerIcon", (-w / 2 + 8, -w / 2 + 8), (56, 56), image={"sprite": "marks/Dealer.svg"})),
            hidden(node("BossIcon", (w / 2 - 8, -w / 2 + 8), (64, 64), image={"sprite": "marks/Master.svg"})),
            hidden(node("OfferPanel", (0, bet_y), (180, 50), image={"sprite": "marks/Plate.svg"},
                        children=[node("OfferAmountText", size=(180, 50), text=text("", 30, CREAM, True))])),
            node("StatusPanel", (0, w / 2 + 30), (w + 50, 50), image={"sprite": "marks/Plate.svg"},
                 children=[node("StatusText", size=(w + 50, 50), text=text("", 28))]),
            hidden(node("StatusIcon", (-(w / 2 + 40), w / 2 + 30), (56, 56), image={})),
            # The turn's seconds, on the picture's lower left corner, clear of the status line.
            hidden(node("TimerText", (-w / 2 + 34, w / 2 - 34), (72, 60), image={"color": GOLD},
                        text=text("", 38, DARK, True))),
            node("CardsHolder", (w / 2 + 80, 0), (130, 100), children=cards),
        ],
    }


def arrow(name, color, length):
    return hidden(node(name, children=[
        node("Shaft", (length / 2 + 60, 0), (length, 14), image={"color": color}),
        node("Head", (length + 60, 0), (34, 34), rotation=45, image={"color": color}),
    ]))


def local_cards(name, position, card_size, gap, highlight, **extra):
    w, h = card_size
    cards = []
    for i in range(4):
        children = [hidden(node("Highlight", (0, h / 2 + 14), (w - 10, 12), image={"color": GOLD}))] if highlight else []
        cards.append(node(f"Card{i}", ((i - 1.5) * (w + gap), 0), card_size,
                          image={"sprite": "cards/Back.svg"}, children=children))
    return node(name, position, children=cards, **extra)


def slider(name):
    return hidden(node(name, (300, 200), (640, 160), image={"color": "#000000c8"}, anchor="bottom", children=[
        node("MinAmountText", (-270, -25), (100, 44), text=text("", 28, CREAM)),
        node("Slider", (0, -25), (420, 44), slider={"min": 0, "max": 1, "wholeNumbers": True}),
        node("MaxAmountText", (270, -25), (100, 44), text=text("", 28, CREAM)),
        node("ConfirmButton", (0, 45), (220, 60), image={"color": GOLD}, button={}, text=text("@table_confirm", 34, DARK, True)),
    ]))


SEATS = [(-300, 330), (-720, 150), (-560, -330), (0, -360), (560, -330), (720, 150)]

rules = [f"@rules_{i}" for i in range(1, 8)]

layout = {
    "scene": "Game",
    "canvas": [1920, 1080],
    "nodes": [
        screen("Game", image={"color": "#0d2416"}, children=[
            # The rail and the felt are one picture; the felt's node holds what lies on it.
            node("TableRim", (0, -20), (1580, 720), image={"sprite": "pictures/Table.svg"}),
            node("Table", (0, -20), (1520, 660), children=[
                arrow("MasterArrow", GOLD, 230),
                arrow("SlaveArrow", "#6ec6ff", 190),
                hidden(node("OfferPanel", (0, 0), (380, 110), image={"sprite": "marks/Plate.svg"}, children=[
                    node("CoinIcon", (-130, 0), (80, 80), image={}),
                    node("CoinsText", (10, 0), (180, 80), text=text("", 44, CREAM, True)),
                    node("SignIcon", (140, 0), (70, 70), image={}),
                ])),
            ]),
            node("Seats", children=[node(f"Seat{i}", p) for i, p in enumerate(SEATS)]),
            node("Players", children=[seat("PlayerTop", 200, True), seat("PlayerBottom", 240, False)]),
            # The player's own cards along the bottom edge, the moves at the bottom right corner.
            node("Controls", size=(1920, 1080), anchor="fill", children=[
                local_cards("Cards", (300, 410), (120, 168), 14, True, anchor="bottom"),
                hidden(button("BetButton", (800, 300), "@table_bet", anchor="bottomRight")),
                hidden(button("WithdrawButton", (800, 420), "@table_status_withdraw", color="#b3412e", label_color=WHITE, anchor="bottomRight")),
                hidden(button("OfferButton", (800, 300), "@table_status_offer", anchor="bottomRight")),
                hidden(button("ChallengeButton", (800, 420), "@table_status_challenge", color="#b3412e", label_color=WHITE, anchor="bottomRight")),
                hidden(button("AcceptOfferButton", (800, 180), "@table_accept", color="#3a9d4f", label_color=WHITE, anchor="bottomRight")),
                hidden(button("CounterOfferButton", (800, 300), "@table_status_ask", color="#3b7dd8", label_color=WHITE, anchor="bottomRight")),
                hidden(button("DeclineOfferButton", (800, 420), "@table_decline", color="#b3412e", label_color=WHITE, anchor="bottomRight")),
                slider("BetSlider"), slider("OfferSlider"), slider("CounterOfferSlider"),
                hidden(node("CounterOfferText", (300, 90), (640, 50), text=text("", 32, CREAM), anchor="bottom")),
            ]),
            node("Effects", children=[hidden(node("Card", size=(90, 126), image={"sprite": "cards/Back.svg"})),
                                      node("Coins", children=[hidden(node(f"Coin{i}", size=(56, 56),
                                                                          image={"sprite": "marks/Coin.svg"}))
                                                              for i in range(10)])]),
            node("Audio", children=[node("Effect1", audio={}), node("Effect2", audio={})]),
            hidden(node("ResultPanel", (0, -20), (900, 420), image={"color": "#000000d8"}, children=[
                node("Title", (0, -160), (800, 60), text=text("@table_winning_hand", 40, CREAM, True)),
                local_cards("Cards", (0, 40), (150, 210), 20, False),
            ])),
            node("Video"),
            hidden(node("VideoTemplate")),
            # The corners of any window; the menu on the start side.
            node("HUD", size=(1920, 1080), anchor="fill", mirror=True, children=[
                button("MenuButton", (-860, -490), "@table_menu", (160, 70), color="#000000a0", label_color=WHITE,
                       anchor="topLeft"),
                button("SettingsButton", (-680, -490), "@table_media", (160, 70), color="#000000a0", label_color=WHITE,
                       anchor="topLeft"),
                button("FriendsButton", (680, -490), "@table_friends", (160, 70), color="#000000a0", label_color=WHITE,
                       anchor="topRight"),
                button("AddBotButton", (860, -490), "@table_add_bot", (160, 70), color="#000000a0", label_color=WHITE,
                       anchor="topRight"),
                hidden(node("CallDisconnectIcon", (0, -495), (520, 56), image={"color": "#b3412ec0"},
                            text=text("@table_video_reconnecting", 28), anchor="top")),
                # A private table's code, bottom left, clear of the seats; a tap shares it.
                node("TableCodeBadge", (-735, 495), anchor="bottomLeft", children=[
                    hidden(button("Code", (0, 0), "", (420, 64), color="#000000a0", label_color=GOLD)),
                    hidden(node("Toast", (0, -60), (420, 44), image={"color": "#000000c0"},
                                text=text("@menu_share_done", 24, GOLD))),
                ]),
            ]),
            panel("MenuPanel", (720, 760), "@menu_title", [
                node("SoundLabel", (-110, -250), (360, 60), text=text("@menu_sound", 32, align="left")),
                node("SoundToggle", (200, -250), (120, 56), toggle={"isOn": True}),
                node("PrivateLabel", (-110, -170), (360, 60), text=text("@menu_private", 32, align="left")),
                node("PrivateToggle", (200, -170), (120, 56), toggle={}),
                button("ShareButton", (0, -60), "@menu_share", (460, 80)),
                button("HandRankButton", (0, 60), "@menu_hand_ranking", (460, 80)),
                button("ExitButton", (0, 180), "@menu_leave", (460, 80), color="#b3412e", label_color=WHITE),
                close_button((300, -330)),
                hidden(node("ShareToast", (0, 320), (600, 50), text=text("@menu_share_done", 28, GOLD))),
            ]),
            panel("RulesPanel", (980, 760), "@rules_title", [
                *[node(f"Rule{i}", (0, -220 + 75 * i), (880, 64), text=text(r, 32, align="left"))
                  for i, r in enumerate(rules)],
                close_button((440, -330)),
            ]),
            panel("ExitPanel", (720, 380), "@exit_title", [
                button("LeaveButton", (-150, 60), "@exit_leave", (240, 90), color="#b3412e", label_color=WHITE),
                button("CloseButton", (150, 60), "@exit_stay", (240, 90)),
            ]),
            # What just happened to the player, over the table's upper half.
            hidden(node("TableNotice", (0, -170), (820, 72), image={"color": "#000000d0"},
                        text=text("", 34, CREAM, True))),
            profile_panel(),
            friends_panel(),
            settings_panel(),
        ]),
    ],
}

write("Game", layout, "make_game_layout.py")
