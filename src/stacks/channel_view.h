#pragma once

namespace tallyra {

// What a plane shows of its channels: all of them mixed, or one alone in its
// colour.
class ChannelView {
public:
    static ChannelView Composite() { return ChannelView(kComposite); }
    // Channel `channel`, from 0, alone.
    static ChannelView Alone(int channel) { return ChannelView(channel); }

    bool composite() const { return channel_ == kComposite; }
    // The channel shown alone; -1 for the composite.
    int channel() const { return channel_; }
    bool Shows(int channel) const { return composite() || channel == channel_; }
    // The next of the round composite, channel 1, channel 2, ..., composite,
    // of a plane of `channels`; a lone channel is its own composite.
    ChannelView Next(int channels) const
    {
        if (channels <= 1 || channel_ + 1 >= channels)
            return Composite();
        return Alone(channel_ + 1);
    }

    friend bool operator==(const ChannelView &, const ChannelView &) = default;

private:
    static constexpr int kComposite = -1;
    explicit ChannelView(int channel) : channel_(channel) {}

    int channel_;
};

} // namespace tallyra
