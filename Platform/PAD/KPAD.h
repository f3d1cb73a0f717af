// KPAD: our stand-in for the console's remote sample reader over WPAD.
//
// KPADRead fills a buffer with the channel's samples of the current frame in time order: index 0
// is the oldest sample, index n - 1 the newest. A channel without a controller reads 0 samples.
// The pointer of a channel whose sensor is off (KPADDisableDPD) is never valid.
//
// Units: acceleration in g (a remote lying still reads about (0, -1, 0)), the pointer in -1..1
// across the screen (x right, y down), the nunchuk stick in -1..1 (x right, y up).
// Thread-safe.
#pragma once

#include <cstdint>

struct KPADVec2 {
    float x, y;
};
struct KPADVec3 {
    float x, y, z;
};

struct KPADStatus {
    uint32_t hold;     // held buttons (WPAD_BUTTON_*)
    uint32_t trig;     // buttons pressed since the channel's previous read
    uint32_t release;  // buttons released since the channel's previous read
    KPADVec3 acc;      // remote acceleration
    KPADVec2 pos;      // pointer position (meaningful when dpd_valid_fg is set)
    KPADVec2 horizon;  // the remote's roll as a unit vector
    float dist;        // distance to the sensor bar
    int8_t dpd_valid_fg;  // 1 when the pointer sample is valid
    uint8_t dev_type;     // WPAD_DEV_*
    int8_t wpad_err;      // WPAD_ERR_*
    KPADVec2 ex_stick;    // nunchuk stick
    KPADVec3 ex_acc;      // nunchuk acceleration
};

void KPADInit();
// Forgets the button history of every channel (trig and release start again).
void KPADReset();
// Up to len samples of the channel's current frame (the newest len when there are more); the
// count read. An out-of-range channel, a null buffer or len 0 read 0.
int32_t KPADRead(int32_t channel, KPADStatus* samples, uint32_t len);

void KPADEnableDPD(int32_t channel);
void KPADDisableDPD(int32_t channel);

// Tuning of the reader's filters: accepted and recorded; the simulated samples are not filtered.
void KPADSetPosParam(int32_t channel, float playRadius, float sensitivity);
void KPADSetHoriParam(int32_t channel, float playRadius, float sensitivity);
void KPADSetDistParam(int32_t channel, float playRadius, float sensitivity);
void KPADSetAccParam(int32_t channel, float playRadius, float sensitivity);
void KPADSetBtnRepeat(int32_t channel, float delaySeconds, float pulseSeconds);
void KPADSetObjInterval(float interval);
