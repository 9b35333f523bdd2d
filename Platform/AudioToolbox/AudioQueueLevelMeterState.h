#pragma once
// One channel's level as an output queue's meter reports it: linear 0..1
// over the last ~100 ms played (average is the RMS, peak the largest sample).

namespace AudioToolbox {

struct AudioQueueLevelMeterState {
  float AveragePower = 0;
  float PeakPower = 0;
};

}  // namespace AudioToolbox
