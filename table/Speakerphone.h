#pragma once
// The phone's loudspeaker switch. Phones set their own; a machine without one leaves the table's
// audio manager without it, and switching then fails with a message.

class Speakerphone {
public:
    virtual ~Speakerphone() = default;
    virtual void setSpeakerphoneOn(bool on) = 0;
    [[nodiscard]] virtual bool isSpeakerphoneOn() const = 0;
};
