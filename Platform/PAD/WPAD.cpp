// The Wii-remote stand-in: motor, speaker, pointer sensor state, probing and reconnection.
#include "Platform/PAD/WPAD.h"

#include "Platform/PAD/PADState.h"

using namespace PADDetail;

// Records and answers controller state for the program and the host, all held in one shared object
// reached through Get(). Each function holds the Lock() mutex for its whole access; std::mutex is
// not recursive, so code already holding it must not call in here. Functions given a channel check
// it with ValidChannel before they lock or index. The setters only store values for the getters to
// read back, while the probe looks at input samples.
void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free) {
    std::lock_guard<std::mutex> g(Lock());
    Get().alloc = alloc;
    Get().free = free;
}

void WPADSetAutoSleepTime(uint8_t minutes) {
    std::lock_guard<std::mutex> g(Lock());
    Get().autoSleep = minutes;
}

int32_t WPADProbe(int32_t channel, uint32_t* type) {
    if (!ValidChannel(channel)) return WPAD_ERR_NO_CONTROLLER;
    std::lock_guard<std::mutex> g(Lock());
    PADHostChannel c;
    CurrentChannel(Get(), channel, c);
    if (c.count == 0) return WPAD_ERR_NO_CONTROLLER;
    // The count check above keeps this index from falling before the array.
    const PADHostSample& newest = c.samples[c.count - 1];
    // Only this error fails the probe: a newest sample marked WPAD_ERR_BUSY still answers
    // WPAD_ERR_NONE with its device type.
    if (newest.err == WPAD_ERR_NO_CONTROLLER) return WPAD_ERR_NO_CONTROLLER;
    if (type) *type = newest.devType;
    return WPAD_ERR_NONE;
}

bool WPADIsDpdEnabled(int32_t channel) {
    if (!ValidChannel(channel)) return false;
    std::lock_guard<std::mutex> g(Lock());
    return Get().channels[channel].dpd;
}

void WPADControlMotor(int32_t channel, uint32_t command) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    ChannelState& c = Get().channels[channel];
    const bool on = command == WPAD_MOTOR_RUMBLE;
    // Counts off-to-on changes, so it must run before c.motor is overwritten: rumble, rumble,
    // stop, rumble adds 2.
    if (on && !c.motor) ++c.motorSwitches;
    c.motor = on;
}

int32_t WPADControlSpeaker(int32_t channel, uint32_t command, WPADCallback) {
    if (!ValidChannel(channel)) return WPAD_ERR_NO_CONTROLLER;
    std::lock_guard<std::mutex> g(Lock());
    Get().channels[channel].speaker = command != WPAD_SPEAKER_OFF;
    return WPAD_ERR_NONE;
}

void WPADReconnect(bool) {
    std::lock_guard<std::mutex> g(Lock());
    ++Get().reconnects;
}

uint32_t WPADHostGetReconnectCount() {
    std::lock_guard<std::mutex> g(Lock());
    return Get().reconnects;
}

bool PADHostGetMotor(int32_t channel) {
    if (!ValidChannel(channel)) return false;
    std::lock_guard<std::mutex> g(Lock());
    return Get().channels[channel].motor;
}

uint32_t PADHostGetMotorSwitches(int32_t channel) {
    if (!ValidChannel(channel)) return 0;
    std::lock_guard<std::mutex> g(Lock());
    return Get().channels[channel].motorSwitches;
}

bool PADHostGetSpeaker(int32_t channel) {
    if (!ValidChannel(channel)) return false;
    std::lock_guard<std::mutex> g(Lock());
    return Get().channels[channel].speaker;
}

uint8_t PADHostGetAutoSleepTime() {
    std::lock_guard<std::mutex> g(Lock());
    return Get().autoSleep;
}

bool PADHostHasAllocator() {
    std::lock_guard<std::mutex> g(Lock());
    return Get().alloc != nullptr && Get().free != nullptr;
}
