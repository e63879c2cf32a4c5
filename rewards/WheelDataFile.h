#pragma once
// The wheel's tuning, and the prizes of the last claim in wheel order.

#include "protocol/records/UserRecords.h"
#include "rewards/WheelSettings.h"

#include <vector>

struct WheelDataFile {
    float baseSpeed = 20;      // degrees per frame at the start
    int fullSpinsAmount = 5;   // whole turns before the prize
    std::vector<QuorvexUtilities::ServerLink::WheelReward> rewards;

    static WheelDataFile from(const WheelSettings& settings) {
        return {static_cast<float>(settings.baseSpeed), settings.fullSpinsAmount, {}};
    }
};
