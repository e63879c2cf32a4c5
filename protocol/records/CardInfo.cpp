#include "protocol/records/CardInfo.h"

namespace QuorvexUtilities::ServerLink {

int CardInfo::CompareTo(const CardInfo& other) const {
    // Compared, not subtracted: the difference of two strengths can overflow.
    if (other.strength < strength) return -1;
    if (other.strength > strength) return 1;
    return 0;
}

}  // namespace QuorvexUtilities::ServerLink
