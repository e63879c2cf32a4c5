"""The rewards of the main menu: the countdown reward of the header, the daily reward's pop-up
and the lucky wheel. Their components find these elements by name (rewards/RewardPanel.h,
rewards/DailyRewardPanel.h, rewards/WheelPanel.h, rewards/WheelManager.h, rewards/Prize.h).
"""
import math

from layoutkit import CREAM, DARK, GOLD, WHITE, button, close_button, hidden, node, panel, text

GREEN = "#3a9d4f"
PANEL = "#141414"  # opaque, as the menu's other panels: its tiles would show through
SERIES = 5  # countdown claims before the wheel
DAILY_COINS = ["+1K", "+1.5K", "+2K", "+2.5K", "+3K", "+4K", "+10K"]  # the backend's daily series
SLOTS = 8
WHEEL_RADIUS = 330
SLOT_RADIUS = 225


def reward_panel(position):
    """Hangs under the header: the countdown, then the claim or the wheel's button."""
    return node("RewardPanel", position, (440, 130), image={"color": "#000000b0"}, anchor="right", mirror=True, children=[
        # A segmented bar, one segment per claim of the series, filled once claimed.
        node("Marks", (0, -38), mirror=True, children=[
            node(f"Mark{i}", (-168 + 84 * i, 0), (72, 14), image={"color": "#ffffff30"}, children=[
                hidden(node("Done", size=(72, 14), image={"color": GOLD}))]) for i in range(SERIES)]),
        node("CounterPanel", (-70, 24), (230, 58), image={"color": "#ffffff20"}, children=[
            node("CounterText", size=(220, 54), text=text("", 34, CREAM, True))]),
        hidden(button("ClaimButton", (-70, 24), "@rewards_claim", (230, 62), color=GREEN, label_color=WHITE)),
        # The whole row but the wheel's icon: its label is the longest of the row's texts.
        hidden(node("WheelButton", (22, 24), (372, 62), image={"color": "#e0a526"}, button={},
                    text=text("@rewards_wheel", 36, DARK, True))),
        hidden(node("WheelIcon", (-190, 24), (44, 44), image={"sprite": "marks/Wheel.svg"})),
        node("CoinIcon", (90, 24), (44, 44), image={"sprite": "marks/Coin.svg"}),
        node("RewardAmount", (165, 24), (100, 50), text=text("", 32, GOLD, True, align="left")),
    ])


def daily_row(day, x):
    jackpot = day == len(DAILY_COINS)
    return node(f"Day{day}", (x, 10), (180, 280), image={"color": "#ffffff14"}, children=[
        hidden(node("JackpotBackground", size=(180, 280), image={"color": GOLD + "70"})),
        hidden(node("SelectedBackground", size=(180, 280), image={"color": GREEN + "d0"})),
        node("Title", (0, -100), (170, 50), text=text("", 30, WHITE, True)),
        node("Coin", (0, -5), (96 if jackpot else 80, 96 if jackpot else 80), image={"sprite": "marks/Coin.svg"}),
        node("Amount", (0, 90), (170, 50), text=text(DAILY_COINS[day - 1], 34, GOLD, True)),
    ])


def daily_reward_panel():
    size = (1500, 600)
    return panel("DailyRewardPanel", size, "@daily_title", [
        node("Note", (0, -195), (1300, 50), text=text("@daily_note", 28, CREAM)),
        node("Rows", (0, 0), mirror=True, children=[daily_row(d, -600 + 200 * (d - 1)) for d in range(1, len(DAILY_COINS) + 1)]),
        button("OkButton", (0, 230), "@mainmenu_ok", (260, 80)),
        close_button((size[0] / 2 - 50, -size[1] / 2 + 50)),
    ], PANEL)


def slot(i):
    """Slot i (from 1) is under the pointer while the wheel has turned between i - 1 and i slots."""
    angle = 90 - (i - 0.5) * 360 / SLOTS  # counter-clockwise from the right, y up
    x = SLOT_RADIUS * math.cos(math.radians(angle))
    y = -SLOT_RADIUS * math.sin(math.radians(angle))
    return node(f"Slot{i}", (round(x, 1), round(y, 1)), (130, 150), rotation=round(angle - 90, 1), children=[
        hidden(node("Selected", size=(130, 170), image={"sprite": "marks/WheelSlot.svg"})),
        node("Icon", (0, -30), (60, 60), image={"sprite": "marks/Coin.svg", "color": "#ffffffd0"}),
        node("Text", (0, 40), (130, 50), text=text("", 30, DARK, True)),
    ])


def wheel_panel():
    size = (1300, 1000)
    centre = (-250, 40)
    right = 360
    return panel("WheelPanel", size, "@wheel_title", [
        node("Wheel", centre, (2 * WHEEL_RADIUS, 2 * WHEEL_RADIUS), image={"sprite": "marks/Wheel.svg"},
             children=[node("Slots", children=[slot(i) for i in range(1, SLOTS + 1)])]),
        node("Pointer", (centre[0], centre[1] - WHEEL_RADIUS - 10), (64, 80), image={"sprite": "marks/WheelPointer.svg"}),
        # Over the disc's hub, which stays still while the disc turns: the wheel's button again.
        node("Hub", centre, (130, 130), image={"color": "#00000000"}, button={"interactable": False}, children=[
            node("Label", size=(120, 50), text=text("@wheel_spin", 26, DARK, True))]),
        node("WheelBonusLabel", (right, -230), (440, 50), text=text("@wheel_prize", 32, CREAM)),
        node("WheelBonusText", (right, -175), (440, 60), text=text("", 44, GOLD, True)),
        node("FriendsBonusLabel", (right, -95), (440, 50), text=text("@wheel_friends_bonus", 32, CREAM)),
        node("FriendsBonusText", (right, -40), (440, 60), text=text("", 44, GOLD, True)),
        node("ResultLabel", (right, 45), (440, 50), text=text("@wheel_total", 34, WHITE, True)),
        node("ResultBonusText", (right, 110), (440, 80), text=text("", 64, GOLD, True)),
        hidden(node("SpinHint", (right, 215), (440, 90), text=text("@wheel_collect_hint", 28, CREAM))),
        button("SpinButton", (right, 330), "@wheel_spin", (340, 100)),
        node("Effects", audio={}),
        close_button((size[0] / 2 - 50, -size[1] / 2 + 50)),
    ], PANEL)
